#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/AwaitedWork.h"
#include "foundation/TimerHandle.h"
#include "net/SocketDelegate.h"
#include "xmpp/Jid.h"
#include "xmpp/PlainAuthentication.h"
#include "xmpp/SrvResolver.h"
#include "xmpp/XmlElement.h"
#include "xmpp/XmppStreamDelegate.h"

namespace net {
class Socket;
}

namespace xmpp {

class XmlStreamParser;

// A client XMPP stream (RFC 6120) on the main run loop's socket: opens the stream to the own
// JID's domain, upgrades it with STARTTLS (verified against the system roots and the optional CA
// file, by the domain name), authenticates with SASL PLAIN, binds a resource and then delivers
// stanzas to its delegates. TLS comes before any credential: a server that offers no STARTTLS, or
// a handshake that fails, ends the connect (logged, as a lost connection) before anything of the
// sign-in is sent.
//
// Without a host name the server is found by the SRV record of the domain (the resolver can be
// replaced). The connect time-out covers the whole negotiation up to xmppStreamDidConnect. A
// keep-alive space goes out after every keepAliveInterval of silence. IQ gets and sets that no
// delegate answers are answered here (ping: result; others: service-unavailable). Main thread.
class XmppStream : public net::SocketDelegate, public std::enable_shared_from_this<XmppStream> {
public:
    static std::shared_ptr<XmppStream> create();
    ~XmppStream() override;

    static constexpr const char* kClientNamespace = "jabber:client";
    static constexpr const char* kStreamNamespace = "http://etherx.jabber.org/streams";
    static constexpr uint16_t kDefaultPort = 5222;

    void addDelegate(std::weak_ptr<XmppStreamDelegate> delegate);
    void removeDelegate(const XmppStreamDelegate* delegate);

    const std::string& hostName() const { return hostName_; }
    void setHostName(std::string host) { hostName_ = std::move(host); }
    uint16_t hostPort() const { return hostPort_; }
    void setHostPort(uint16_t port) { hostPort_ = port; }
    // The address the stream signs in as; the next connection signs in with it again.
    const std::optional<Jid>& myJID() const { return myJID_; }
    // The full address the server bound for this connection (empty until then).
    const std::optional<Jid>& boundJID() const { return boundJID_; }
    void setMyJID(Jid jid) { myJID_ = std::move(jid); }
    double keepAliveInterval() const { return keepAliveInterval_; }
    void setKeepAliveInterval(double seconds) { keepAliveInterval_ = seconds; }
    // The phone let a socket live on in the background; here it is only remembered.
    bool enableBackgroundingOnSocket() const { return backgrounding_; }
    void setEnableBackgroundingOnSocket(bool on) { backgrounding_ = on; }
    // Extra trusted roots (PEM) besides the system's, for a server with a private certificate.
    void setCAFile(std::string path) { caFile_ = std::move(path); }
    void setResolver(std::shared_ptr<SrvResolver> resolver) { resolver_ = std::move(resolver); }
    // The bytes limit of one incoming stanza; a larger one ends the stream.
    void setMaxStanzaBytes(size_t bytes) { maxStanzaBytes_ = bytes; }

    // Starts connecting; false (with the reason) when already connecting or connected, or
    // without an own JID. timeout in seconds, zero or less for none.
    bool connect(double timeout, std::string* error = nullptr);
    void disconnect();

    bool isDisconnected() const { return state_ == State::Disconnected; }
    bool isConnecting() const { return state_ != State::Disconnected && state_ < State::Negotiated; }
    bool isConnected() const { return state_ >= State::Negotiated; }
    bool isAuthenticated() const { return state_ == State::Authenticated; }
    bool isSecure() const;

    // False (with the reason) unless the stream is connected over TLS, not yet authenticated, and
    // the server offers PLAIN.
    bool authenticate(PlainAuthentication authentication, std::string* error = nullptr);
    void sendElement(const XmlElement& element);

    // net::SocketDelegate
    void didConnect(net::Socket&, const std::string& host, uint16_t port) override;
    void didReadData(net::Socket&, const std::string& data, int64_t tag) override;
    void didSecure(net::Socket&) override;
    void didDisconnect(net::Socket&, const net::SocketError& error) override;

private:
    enum class State { Disconnected, Resolving, Connecting, Opening, StartingTls, Negotiated, Authenticating, Restarting, Binding, Authenticated };

    XmppStream();

    template <class F>
    void tell(F&& f);
    void connectTo(std::vector<SrvResolver::Target> targets);
    void connectNextTarget();
    void openStream();
    void send(const std::string& text);
    void handle(const XmlElement& stanza);
    void handleFeatures(const XmlElement& features);
    void handleIQ(const XmlElement& iq);
    void bind(const std::string& resource);
    void negotiated();
    void authenticated();
    void fail(const std::string& error);
    void closeWithError(const std::string& condition, const std::string& error);
    void closeWith(const std::string& streamError, const std::string& error);
    void ended(const std::string& error);
    void restartKeepAlive();
    void setState(State state);

    State state_ = State::Disconnected;
    fnd::AwaitedWork negotiating_;
    std::vector<std::weak_ptr<XmppStreamDelegate>> delegates_;
    std::string hostName_;
    uint16_t hostPort_ = kDefaultPort;
    std::optional<Jid> myJID_;
    std::optional<Jid> boundJID_;
    double keepAliveInterval_ = 120;
    bool backgrounding_ = false;
    std::string caFile_;
    std::shared_ptr<SrvResolver> resolver_;
    size_t maxStanzaBytes_;

    std::unique_ptr<net::Socket> socket_;
    // The previous connection while it sends its stream error.
    std::unique_ptr<net::Socket> closing_;
    std::unique_ptr<XmlStreamParser> parser_;
    std::vector<SrvResolver::Target> targets_;
    uint64_t attempt_ = 0;
    XmlElement features_;
    std::string resource_;
    bool triedAlternative_ = false;
    bool sessionNeeded_ = false;
    int iqCounter_ = 0;
    fnd::TimerHandle connectTimer_;
    fnd::TimerHandle keepAliveTimer_;
};

}  // namespace xmpp
