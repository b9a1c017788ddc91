#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/SocketDelegate.h"
#include "xmpp/XmlElement.h"

namespace net {
class Socket;
}
namespace xmpp {
class XmlStreamParser;
}

namespace zarv::prosody {

// An external component (XEP-0114) on the main run loop: the push sender of the tests and the
// demo. Stanzas sent before the handshake is done wait for it; what the server routes to the
// component is kept in order.
class ComponentClient : public net::SocketDelegate, public std::enable_shared_from_this<ComponentClient> {
public:
    static std::shared_ptr<ComponentClient> create(std::string domain, std::string secret);
    ~ComponentClient() override;

    void connect(uint16_t port);
    bool isReady() const { return ready_; }
    bool failed() const { return failed_; }
    void send(const xmpp::XmlElement& stanza);
    // A chat message to jid with that body, asking for a delivery receipt.
    void sendMessage(const std::string& to, const std::string& id, const std::string& body, const std::string& type = "chat");
    const std::vector<xmpp::XmlElement>& received() const { return received_; }

    void didConnect(net::Socket&, const std::string&, uint16_t) override;
    void didReadData(net::Socket&, const std::string& data, int64_t) override;
    void didDisconnect(net::Socket&, const net::SocketError&) override;

private:
    ComponentClient(std::string domain, std::string secret);

    std::string domain_;
    std::string secret_;
    std::unique_ptr<net::Socket> socket_;
    std::unique_ptr<xmpp::XmlStreamParser> parser_;
    std::vector<std::string> pending_;
    std::vector<xmpp::XmlElement> received_;
    bool ready_ = false;
    bool failed_ = false;
};

}  // namespace zarv::prosody
