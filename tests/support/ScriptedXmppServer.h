#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xmpp/XmlElement.h"

namespace zarv::test {

// A small XMPP server on 127.0.0.1 (a free port) driven by the main run loop, for tests of the
// client stack and the chat channel: it answers stream headers with its features, SASL PLAIN with
// success (or failure when told), binds the asked resource and records everything each connection
// sent (after TLS, as decrypted). With a certificate it offers STARTTLS and secures the connection
// when asked; told to break TLS it answers <starttls/> with <proceed/> followed by bytes that are no
// TLS, so the client's handshake fails; told not to offer it, it offers PLAIN on the plain stream.
class ScriptedXmppServer {
public:
    struct Connection {
        std::string received;                 // every byte the client sent
        std::vector<xmpp::XmlElement> stanzas;  // its stanzas, in order
        int streamHeaders = 0;
        bool secured = false;  // TLS was set up
        bool open = true;
    };

    explicit ScriptedXmppServer(std::string domain = "zarv.local");
    ~ScriptedXmppServer();

    uint16_t port() const;
    const std::string& domain() const { return domain_; }

    // The server's certificate and key (PEM files): STARTTLS is offered from now on.
    void setTls(const std::string& certificateFile, const std::string& privateKeyFile);
    void setOfferStartTls(bool on) { offerStartTls_ = on; }
    // <proceed/> is followed by bytes that are no TLS.
    void setBreakTls(bool on) { breakTls_ = on; }
    void setAcceptAuth(bool on) { acceptAuth_ = on; }
    // Accepts connections and records what arrives, but never answers.
    void setSilent(bool on) { silent_ = on; }
    // What the server does once it has bound a session's resource (the session signed in): keeps
    // it, closes the connection abruptly, or ends the stream with a stream error.
    enum class AfterSignIn { Keep, Drop, StreamError };
    void setAfterSignIn(AfterSignIn what) { afterSignIn_ = what; }
    // Stops accepting: later connects are refused.
    void stopListening();

    const std::vector<std::shared_ptr<Connection>>& connections() const { return connections_; }
    size_t connectionCount() const { return connections_.size(); }
    std::shared_ptr<Connection> last() const { return connections_.empty() ? nullptr : connections_.back(); }
    // Stanzas of the last connection with that element name.
    std::vector<xmpp::XmlElement> stanzasNamed(const std::string& name) const;

    // Writes raw bytes to the newest open connection.
    void send(const std::string& bytes);
    // Closes the newest open connection abruptly.
    void drop();

    struct Impl;

private:
    std::string domain_;
    bool offerStartTls_ = false;
    bool breakTls_ = false;
    bool acceptAuth_ = true;
    bool silent_ = false;
    AfterSignIn afterSignIn_ = AfterSignIn::Keep;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::shared_ptr<Impl> impl_;
};

}  // namespace zarv::test
