/*
 * Holds the component end of an XMPP stream to a server on this machine. Control runs through the
 * socket's callbacks: connecting sends the stream header, the server's stream id is answered with
 * a digest, and its handshake reply flushes the queued stanzas in order.
 */
#include "ComponentClient.h"

#include "foundation/Digest.h"
#include "net/Socket.h"
#include "xmpp/XmlStreamParser.h"

namespace zarv::prosody {

std::shared_ptr<ComponentClient> ComponentClient::create(std::string domain, std::string secret) {
    return std::shared_ptr<ComponentClient>(new ComponentClient(std::move(domain), std::move(secret)));
}

ComponentClient::ComponentClient(std::string domain, std::string secret) : domain_(std::move(domain)), secret_(std::move(secret)) {}

// Defined here, where Socket and XmlStreamParser are complete types, as their unique_ptrs need.
ComponentClient::~ComponentClient() = default;

void ComponentClient::connect(uint16_t port) {
    // The socket gets only a weak pointer to its delegate, so the two don't keep each other alive;
    // shared_from_this needs the shared_ptr that create makes.
    socket_ = std::make_unique<net::Socket>(std::weak_ptr<net::SocketDelegate>(shared_from_this()));
    parser_ = std::make_unique<xmpp::XmlStreamParser>();
    socket_->connect("127.0.0.1", port);
}

void ComponentClient::didConnect(net::Socket& socket, const std::string&, uint16_t) {
    socket.write("<?xml version='1.0'?><stream:stream xmlns='jabber:component:accept' "
                 "xmlns:stream='http://etherx.jabber.org/streams' to='" + xmpp::XmlElement::escape(domain_, true) + "'>",
                 -1, 0);
    socket.readAvailable(-1, 0);
}

void ComponentClient::didReadData(net::Socket& socket, const std::string& data, int64_t) {
    for (auto& event : parser_->feed(data)) {
        using Kind = xmpp::XmlStreamParser::Event::Kind;
        if (event.kind == Kind::StreamOpened) {
            // The digest covers the stream id followed directly by the secret: id "3f" and secret
            // "abc" hash "3fabc".
            socket.write("<handshake>" + fnd::Digest::sha1Hex(event.element.attribute("id") + secret_) + "</handshake>", -1, 0);
        } else if (event.kind == Kind::Stanza && event.element.name() == "handshake" && !ready_) {
            ready_ = true;
            for (auto& text : pending_) socket.write(text, -1, 0);
            pending_.clear();
        } else if (event.kind == Kind::Stanza) {
            received_.push_back(event.element);
        } else {
            // Any other event ends the stream; the return skips the next read request.
            failed_ = true;
            socket.disconnect();
            return;
        }
    }
    socket.readAvailable(-1, 0);
}

void ComponentClient::didDisconnect(net::Socket&, const net::SocketError& error) {
    if (error) failed_ = true;
    // Stanzas sent from now on queue again until another connect completes its handshake.
    ready_ = false;
}

void ComponentClient::send(const xmpp::XmlElement& stanza) {
    // Serialised at once, so a queued stanza keeps the state it had at the call.
    std::string text = stanza.toXml("jabber:component:accept");
    if (ready_ && socket_)
        socket_->write(text, -1, 0);
    else
        pending_.push_back(std::move(text));
}

void ComponentClient::sendMessage(const std::string& to, const std::string& id, const std::string& body, const std::string& type) {
    xmpp::XmlElement message("message");
    message.setAttribute("from", domain_);
    message.setAttribute("to", to);
    message.setAttribute("type", type);
    message.setAttribute("id", id);
    xmpp::XmlElement b("body");
    b.setText(body);
    message.addChild(std::move(b));
    message.addChild(xmpp::XmlElement("request", "urn:xmpp:receipts"));
    send(message);
}

}  // namespace zarv::prosody
