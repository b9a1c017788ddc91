/*
 * Plays the server half of an XMPP sign-in on a loopback socket, with its work running on the main
 * run loop's io_context. Each accepted socket enters a read loop whose bytes are recorded, fed to
 * the stream parser and answered event by event through a per-connection write queue. The server's
 * switches are read when an event is handled, so changing one affects later replies on connections
 * already open. Completion handlers hold the shared state weakly, so work that completes after the
 * server is destroyed finds nothing to act on.
 */
#include "ScriptedXmppServer.h"

#include <array>
#include <deque>

#include <asio/ssl.hpp>

#include "foundation/RunLoopIO.h"
#include "xmpp/XmlStreamParser.h"

namespace zarv::test {

namespace {

const char* kFeaturesPlain =
    "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism></mechanisms>"
    "</stream:features>";
// <required/> is only advertised: received() answers <auth/> whether or not TLS is up.
const char* kFeaturesTls =
    "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls>"
    "<mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism></mechanisms></stream:features>";
const char* kFeaturesBound =
    "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>";

}  // namespace

// Must be owned by a shared_ptr before accept() runs: inside the constructor weak_from_this()
// would still be empty and the accept handler would give up. That is why the outer constructor
// starts accepting.
struct ScriptedXmppServer::Impl : std::enable_shared_from_this<Impl> {
    struct Peer {
        explicit Peer(asio::io_context& io) : socket(io) {}
        // Declared before tls, which keeps a reference to it, so the TLS stream is destroyed
        // first.
        asio::ip::tcp::socket socket;
        // Set once the client asked for TLS and the handshake began.
        std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> tls;
        // Null until the accept completes; shared with the server's list, so tests can still read
        // it after the connection closes.
        std::shared_ptr<Connection> record;
        xmpp::XmlStreamParser parser;
        bool authenticated = false;
        bool upgrading = false;  // <proceed/> is being written; the handshake follows it
        bool closing = false;    // closes once what is being written is out
        // The front string is the one being sent and stays queued until its write completes.
        std::deque<std::shared_ptr<std::string>> writes;
        bool writing = false;
        std::array<char, 16384> buffer{};
    };

    explicit Impl(ScriptedXmppServer* owner)
        : owner(owner), loop(fnd::RunLoop::mainPtr()), acceptor(fnd::ioContextOf(*loop)) {
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        // Opened by hand because reuse_address has to be set before bind.
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        // The endpoint variable still holds port 0, so the chosen port is read back from the bound
        // socket.
        port = acceptor.local_endpoint().port();
    }
    uint16_t port = 0;

    ScriptedXmppServer* owner;
    std::shared_ptr<fnd::RunLoop> loop;
    asio::ip::tcp::acceptor acceptor;
    // Null until setTls(); while it is null, <starttls/> is answered as if TLS were set to break.
    std::unique_ptr<asio::ssl::context> context;
    std::vector<std::shared_ptr<Peer>> peers;

    void accept() {
        auto peer = std::make_shared<Peer>(fnd::ioContextOf(*loop));
        std::weak_ptr<Impl> weak = weak_from_this();
        // Each success arms the next accept. An error, such as the acceptor being closed, ends the
        // chain.
        acceptor.async_accept(peer->socket, [weak, peer](const asio::error_code& ec) {
            auto self = weak.lock();
            if (!self || ec || !self->owner) return;
            peer->record = std::make_shared<Connection>();
            self->owner->connections_.push_back(peer->record);
            self->peers.push_back(peer);
            self->read(peer);
            self->accept();
        });
    }

    void write(const std::shared_ptr<Peer>& peer, std::string bytes) {
        if (!peer->record->open) return;
        peer->writes.push_back(std::make_shared<std::string>(std::move(bytes)));
        pump(peer);
    }

    // Keeps one async_write in flight, since overlapping writes on one stream could interleave.
    // Upgrading and closing wait for an empty queue, so <proceed/> leaves in the clear before the
    // handshake and the last reply is sent before the socket closes.
    void pump(const std::shared_ptr<Peer>& peer) {
        if (peer->writing) return;
        if (peer->writes.empty()) {
            if (peer->upgrading) secure(peer);
            if (peer->closing) close(peer);
            return;
        }
        peer->writing = true;
        auto data = peer->writes.front();
        // Holding peer and data keeps the socket and the bytes alive during the write; this is
        // used only after the weak pointer proves the Impl still exists.
        auto done = [peer, data, this, weak = weak_from_this()](const asio::error_code& ec, size_t) {
            if (!weak.lock()) return;
            peer->writing = false;
            peer->writes.pop_front();
            if (ec) return;
            pump(peer);
        };
        if (peer->tls) asio::async_write(*peer->tls, asio::buffer(*data), done);
        else asio::async_write(peer->socket, asio::buffer(*data), done);
    }

    // The server side of the TLS handshake, once <proceed/> is out; reading goes on over TLS.
    void secure(const std::shared_ptr<Peer>& peer) {
        // Cleared first so that a later pump() does not start a second handshake.
        peer->upgrading = false;
        peer->tls = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(peer->socket, *context);
        std::weak_ptr<Impl> weak = weak_from_this();
        peer->tls->async_handshake(asio::ssl::stream_base::server, [weak, peer](const asio::error_code& ec) {
            auto self = weak.lock();
            if (!self || !self->owner || !peer->record->open) return;
            if (ec) return self->close(peer);
            peer->record->secured = true;
            // The client opens a new stream over TLS, so the parser has to expect a fresh header.
            // Reading stopped at <starttls/> and resumes here.
            peer->parser.reset();
            self->read(peer);
        });
    }

    // Does not wait for queued writes. Errors are ignored, so closing a peer twice, as the
    // destructor may do, is harmless.
    void close(const std::shared_ptr<Peer>& peer) {
        peer->record->open = false;
        asio::error_code ignored;
        peer->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        peer->socket.close(ignored);
    }

    void read(const std::shared_ptr<Peer>& peer) {
        std::weak_ptr<Impl> weak = weak_from_this();
        auto done = [weak, peer](const asio::error_code& ec, size_t n) {
            auto self = weak.lock();
            if (!self || !self->owner) return;
            if (ec) {
                peer->record->open = false;
                return;
            }
            std::string data(peer->buffer.data(), n);
            // Recorded before it is handled, so the bytes are kept in silent mode too.
            peer->record->received += data;
            self->received(peer, data);
            // While upgrading, the next bytes belong to the handshake, and a read here would take
            // them from it.
            if (peer->record->open && !peer->upgrading) self->read(peer);
        };
        if (peer->tls) peer->tls->async_read_some(asio::buffer(peer->buffer), done);
        else peer->socket.async_read_some(asio::buffer(peer->buffer), done);
    }

    void received(const std::shared_ptr<Peer>& peer, const std::string& data) {
        // Returns before parsing, so in silent mode stanzas and streamHeaders do not grow.
        if (owner->silent_) return;
        for (auto& event : peer->parser.feed(data)) {
            using Kind = xmpp::XmlStreamParser::Event::Kind;
            if (event.kind == Kind::StreamOpened) {
                ++peer->record->streamHeaders;
                std::string header = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                                     "xmlns:stream='http://etherx.jabber.org/streams' id='s" +
                                     std::to_string(peer->record->streamHeaders) + "' from='" + owner->domain_ +
                                     "' version='1.0'>";
                // With STARTTLS offered, a full sign-in opens three streams: s1 gets the TLS
                // features, s2 (secured) gets PLAIN alone, and s3 (authenticated) gets bind.
                const bool offerTls = owner->offerStartTls_ && !peer->tls;
                const char* features = peer->authenticated ? kFeaturesBound : offerTls ? kFeaturesTls : kFeaturesPlain;
                write(peer, header + features);
            } else if (event.kind == Kind::Stanza) {
                xmpp::XmlElement stanza = event.element;
                peer->record->stanzas.push_back(stanza);
                if (stanza.name() == "starttls") {
                    write(peer, "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
                    // upgrading stays false here, so these bytes go out unencrypted and the
                    // connection keeps being read as plain text.
                    if (owner->breakTls_ || !context) {
                        write(peer, "HTTP/1.1 400 Bad Request\r\n\r\n");
                    } else {
                        // Set after <proceed/> is queued. Its write is still pending, so the
                        // pump() below returns at once and the completion starts the handshake.
                        peer->upgrading = true;
                        pump(peer);
                        return;
                    }
                } else if (stanza.name() == "auth") {
                    if (owner->acceptAuth_) {
                        peer->authenticated = true;
                        // The client starts a new stream after <success/>, and its header must
                        // parse as the beginning of a document.
                        peer->parser.reset();
                        write(peer, "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");
                        return;
                    }
                    write(peer, "<failure xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><not-authorized/></failure>");
                } else if (stanza.name() == "iq" && stanza.child("bind", "urn:ietf:params:xml:ns:xmpp-bind")) {
                    const xmpp::XmlElement* bind = stanza.child("bind");
                    const xmpp::XmlElement* resource = bind->child("resource");
                    std::string jid = "user@" + owner->domain_ + "/" + (resource ? resource->text() : std::string("r"));
                    write(peer, "<iq type='result' id='" + stanza.attribute("id") + "'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'><jid>" +
                                    jid + "</jid></bind></iq>");
                    if (owner->afterSignIn_ == AfterSignIn::StreamError)
                        write(peer, "<stream:error><system-shutdown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>"
                                    "</stream:stream>");
                    if (owner->afterSignIn_ != AfterSignIn::Keep) {
                        // Calling close() here would cut off the bind result still being written;
                        // the flag lets pump() close once the queue is empty.
                        peer->closing = true;
                        pump(peer);
                        return;
                    }
                }
            } else if (event.kind == Kind::StreamClosed) {
                // Only answers the end of the stream; the record turns closed when a later read
                // fails.
                write(peer, "</stream:stream>");
            } else {
                close(peer);
                return;
            }
        }
    }

    std::shared_ptr<Peer> newestOpen() {
        for (auto it = peers.rbegin(); it != peers.rend(); ++it)
            if ((*it)->record->open) return *it;
        return nullptr;
    }
};

ScriptedXmppServer::ScriptedXmppServer(std::string domain) : domain_(std::move(domain)), impl_(std::make_shared<Impl>(this)) {
    impl_->accept();
}

ScriptedXmppServer::~ScriptedXmppServer() {
    // Nulled before the closes below, so the accept and read handlers they cancel return without
    // touching the server.
    impl_->owner = nullptr;
    asio::error_code ignored;
    impl_->acceptor.close(ignored);
    for (auto& peer : impl_->peers) impl_->close(peer);
}

void ScriptedXmppServer::setTls(const std::string& certificateFile, const std::string& privateKeyFile) {
    // The files are loaded into a local context first: a bad file throws and leaves the previous
    // context and offer unchanged.
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    context->use_certificate_chain_file(certificateFile);
    context->use_private_key_file(privateKeyFile, asio::ssl::context::pem);
    impl_->context = std::move(context);
    offerStartTls_ = true;
}

uint16_t ScriptedXmppServer::port() const { return impl_->port; }

void ScriptedXmppServer::stopListening() {
    asio::error_code ignored;
    // Connections already accepted carry on.
    impl_->acceptor.close(ignored);
}

std::vector<xmpp::XmlElement> ScriptedXmppServer::stanzasNamed(const std::string& name) const {
    std::vector<xmpp::XmlElement> out;
    // Looks at the newest connection even if it has closed, whereas send() and drop() pick the
    // newest open one.
    if (auto c = last())
        for (auto& s : c->stanzas)
            if (s.name() == name) out.push_back(s);
    return out;
}

void ScriptedXmppServer::send(const std::string& bytes) {
    // Joins the write queue behind replies still pending; without an open connection nothing
    // happens.
    if (auto peer = impl_->newestOpen()) impl_->write(peer, bytes);
}

void ScriptedXmppServer::drop() {
    if (auto peer = impl_->newestOpen()) impl_->close(peer);
}

}  // namespace zarv::test
