/*
 * Drives a connection from name lookup to a signed-in session as a state machine fed by socket
 * callbacks. connect() finds and tries targets, didConnect opens the stream, and didReadData turns
 * bytes into events whose stanzas handle() judges by state_. The stream header goes out again
 * after TLS and after a SASL success, each time with a fresh parser. In between, the stream rests
 * in Negotiated until the app calls authenticate(). Failures after connect() has begun run through
 * fail() to ended(), which clears what belongs to the connection and tells the delegates.
 * Delegates may disconnect from within a callback, so several steps test socket or state again
 * afterwards.
 */
#include "xmpp/XmppStream.h"

#include <chrono>

#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "net/Socket.h"
#include "xmpp/XmlStreamParser.h"

namespace xmpp {

namespace {

constexpr const char* kTlsNamespace = "urn:ietf:params:xml:ns:xmpp-tls";
constexpr const char* kBindNamespace = "urn:ietf:params:xml:ns:xmpp-bind";
constexpr const char* kSessionNamespace = "urn:ietf:params:xml:ns:xmpp-session";
constexpr const char* kStanzasNamespace = "urn:ietf:params:xml:ns:xmpp-stanzas";
constexpr const char* kStreamsNamespace = "urn:ietf:params:xml:ns:xmpp-streams";
constexpr const char* kPingNamespace = "urn:xmpp:ping";

fnd::Duration xmppStreamSeconds(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s));
}

}  // namespace

std::shared_ptr<XmppStream> XmppStream::create() { return std::shared_ptr<XmppStream>(new XmppStream()); }

XmppStream::XmppStream() : resolver_(SrvResolver::system()), maxStanzaBytes_(XmlStreamParser::kDefaultMaxStanzaBytes) {}

XmppStream::~XmppStream() = default;

void XmppStream::addDelegate(std::weak_ptr<XmppStreamDelegate> delegate) { delegates_.push_back(std::move(delegate)); }

void XmppStream::removeDelegate(const XmppStreamDelegate* delegate) {
    std::erase_if(delegates_, [&](const std::weak_ptr<XmppStreamDelegate>& d) {
        auto strong = d.lock();
        return !strong || strong.get() == delegate;
    });
}

// Calls f over a copy of the list, so a delegate may add or remove delegates meanwhile: one added
// is not told this time, one removed still is while it lives. keep holds the stream until the
// round ends, even if a callback drops its last other owner.
template <class F>
void XmppStream::tell(F&& f) {
    auto keep = shared_from_this();
    auto copy = delegates_;
    for (auto& weak : copy)
        if (auto d = weak.lock()) f(*d);
}

// Every change of state goes through here: assigning state_ directly would leave negotiating_ held
// or released for the wrong state.
void XmppStream::setState(State state) {
    state_ = state;
    // Between the connect and the end of each negotiation step the server's answer is awaited;
    // a negotiated or bound stream waits for nobody.
    negotiating_.hold(state != State::Disconnected && state != State::Negotiated && state != State::Authenticated,
                      fnd::RunLoop::mainPtr(), fnd::AwaitedWork::Kind::Answer);
}

bool XmppStream::isSecure() const { return socket_ && socket_->isSecure(); }

// The two refusals return false without telling a delegate. After them the result is true, and a
// failure arrives by xmppStreamDidDisconnect, possibly before this returns.
bool XmppStream::connect(double timeout, std::string* error) {
    if (state_ != State::Disconnected) {
        if (error) *error = "Attempting to connect while already connected or connecting.";
        return false;
    }
    if (!myJID_ || myJID_->domain().empty()) {
        if (error) *error = "You must set myJID before calling connect.";
        return false;
    }
    // Numbers the connect so that callbacks left over from an earlier one can be told apart: a
    // lookup begun in attempt 3 finds 4 after ended() and does nothing.
    ++attempt_;
    tell([&](XmppStreamDelegate& d) { d.xmppStreamWillConnect(*this); });
    if (timeout > 0) {
        const uint64_t attempt = attempt_;
        connectTimer_ = fnd::RunLoop::main().after(xmppStreamSeconds(timeout), fnd::bindWeak(this, [attempt](XmppStream& self) {
                                                       if (self.attempt_ != attempt || !self.isConnecting()) return;
                                                       self.tell([&](XmppStreamDelegate& d) { d.xmppStreamConnectDidTimeout(self); });
                                                       self.fail("Connect timed out");
                                                   }));
    }
    if (!hostName_.empty()) {
        setState(State::Connecting);
        // A set host name skips the SRV lookup and gives a single target; port 0 becomes 5222.
        connectTo({SrvResolver::Target{hostName_, hostPort_ ? hostPort_ : kDefaultPort, 0, 0}});
        return true;
    }
    setState(State::Resolving);
    const uint64_t attempt = attempt_;
    const std::string domain = myJID_->domain();
    resolver_->resolve("_xmpp-client._tcp." + domain,
                       fnd::bindWeak(this, [attempt, domain](XmppStream& self, std::vector<SrvResolver::Target> targets) {
                           if (self.attempt_ != attempt || self.state_ != State::Resolving) return;
                           // No record: the domain itself on the default port (RFC 6120, 3.2.2).
                           if (targets.empty()) targets.push_back({domain, kDefaultPort, 0, 0});
                           self.setState(State::Connecting);
                           self.connectTo(std::move(targets));
                       }));
    return true;
}

void XmppStream::connectTo(std::vector<SrvResolver::Target> targets) {
    targets_ = std::move(targets);
    connectNextTarget();
}

// Tries the targets in the given order, one per call. Each is taken off the list before its try:
// one refused at once moves on by recursion, one that fails later moves on from didDisconnect.
// With two targets that both fail, the third call finds the list empty and ends the connect.
void XmppStream::connectNextTarget() {
    if (targets_.empty()) return fail("Unable to connect to any server of the domain");
    SrvResolver::Target target = targets_.front();
    targets_.erase(targets_.begin());
    socket_ = std::make_unique<net::Socket>(std::weak_ptr<net::SocketDelegate>(shared_from_this()));
    net::SocketError error;
    if (!socket_->connect(target.host, target.port, -1, &error)) {
        socket_.reset();
        return connectNextTarget();
    }
}

void XmppStream::didConnect(net::Socket&, const std::string&, uint16_t) {
    targets_.clear();
    parser_ = std::make_unique<XmlStreamParser>(maxStanzaBytes_);
    openStream();
    socket_->readAvailable(-1, 0);
}

void XmppStream::openStream() {
    // Restarting is kept because handleFeatures tells the features after sign-in from the earlier
    // ones by it. After TLS the state goes from StartingTls back to Opening.
    setState(state_ == State::Restarting ? State::Restarting : State::Opening);
    send("<?xml version='1.0'?><stream:stream to='" + XmlElement::escape(myJID_->domain(), true) +
         "' version='1.0' xml:lang='en' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>");
}

void XmppStream::send(const std::string& text) {
    if (!socket_) return;
    socket_->write(text, -1, 0);
    restartKeepAlive();
}

void XmppStream::sendElement(const XmlElement& element) {
    // Outside a negotiated stream the element is dropped without a report; nothing is queued for a
    // later connection.
    if (!isConnected()) return;
    send(element.toXml(kClientNamespace));
}

// Called by send() and didReadData, so traffic either way starts the wait again, 120 seconds by
// default. The space itself goes through send(), which sets the timer for the next one. An
// interval of zero or less turns this off.
void XmppStream::restartKeepAlive() {
    if (keepAliveInterval_ <= 0) return;
    keepAliveTimer_ = fnd::RunLoop::main().after(xmppStreamSeconds(keepAliveInterval_), fnd::bindWeak(this, [](XmppStream& self) {
                                                     if (self.isConnected()) self.send(" ");
                                                 }));
}

void XmppStream::didReadData(net::Socket& socket, const std::string& data, int64_t) {
    if (&socket != socket_.get() || !parser_) return;
    restartKeepAlive();
    auto keep = shared_from_this();
    // Remembered to notice, after each event, whether its handling ended the connection or
    // replaced the parser. events is a local list and outlives the parser that filled it.
    net::Socket* current = socket_.get();
    XmlStreamParser* parser = parser_.get();
    auto events = parser->feed(data);
    for (size_t i = 0; i < events.size(); ++i) {
        auto& event = events[i];
        switch (event.kind) {
            case XmlStreamParser::Event::Kind::StreamOpened:
                if (event.element.name() != "stream" || event.element.xmlns() != kStreamNamespace)
                    return closeWithError("invalid-namespace", "The server opened no XMPP stream");
                break;
            case XmlStreamParser::Event::Kind::Stanza:
                handle(event.element);
                break;
            case XmlStreamParser::Event::Kind::StreamClosed:
                return fail("The server closed the stream");
            case XmlStreamParser::Event::Kind::Error:
                return closeWithError(event.condition, event.error);
        }
        // The handling ended this connection; the remaining events belong to it and are dropped.
        if (socket_.get() != current) return;
        // The new parser is made before the old one is freed, so their addresses differ. If
        // proceed is event 0 of 2, then 1 < 2 and the stream is closed; if it came last, the next
        // read feeds the new parser.
        if (parser_.get() != parser) {
            // The stream restarted (TLS or authentication): nothing may follow on the old one.
            if (i + 1 < events.size()) return closeWithError("not-well-formed", "Data followed the end of the stream's first part");
            break;
        }
    }
    if (socket_.get() == current && state_ != State::Disconnected) socket_->readAvailable(-1, 0);
}

void XmppStream::handle(const XmlElement& stanza) {
    // A stream error ends the stream in any state. Delegates hear of it before the disconnect,
    // which lets XmppReconnect hold back its retry. A first child named conflict gives the reason
    // "stream error: conflict".
    if (stanza.name() == "error" && stanza.xmlns() == kStreamNamespace) {
        auto keep = shared_from_this();
        tell([&](XmppStreamDelegate& d) { d.xmppStreamDidReceiveError(*this, stanza); });
        std::string condition = "stream error";
        if (!stanza.children().empty()) condition = "stream error: " + stanza.children().front().name();
        return fail(condition);
    }
    switch (state_) {
        case State::Opening:
        case State::Restarting:
            if (stanza.name() == "features" && stanza.xmlns() == kStreamNamespace) return handleFeatures(stanza);
            return closeWithError("not-authorized", "Expected the stream's features");
        case State::StartingTls:
            if (stanza.name() == "proceed" && stanza.xmlns() == kTlsNamespace) {
                // The server begins a new XML document after TLS, while the old parser is still
                // inside the first one. The new header goes out from didSecure, once the handshake
                // is done.
                parser_ = std::make_unique<XmlStreamParser>(maxStanzaBytes_);
                socket_->startTLS({myJID_->domain(), caFile_});
                return;
            }
            return fail("The server refused to start TLS; TLS is required before signing in");
        case State::Authenticating:
            // Only SASL answers count here. One that is not a success returns the stream to
            // Negotiated, so the app can call authenticate() again on the same connection.
            if (stanza.xmlns() != PlainAuthentication::kSaslNamespace) return;
            if (PlainAuthentication::isSuccess(stanza)) {
                // Set before openStream(), which keeps it. With Opening, the next features would
                // lead to negotiated() and a second xmppStreamDidConnect instead of the bind.
                setState(State::Restarting);
                parser_ = std::make_unique<XmlStreamParser>(maxStanzaBytes_);
                openStream();
                return;
            }
            setState(State::Negotiated);
            tell([&](XmppStreamDelegate& d) { d.xmppStreamDidNotAuthenticate(*this, stanza); });
            return;
        case State::Binding:
            if (stanza.name() != "iq") return;
            if (stanza.attribute("id") == "bind_1" || stanza.attribute("id") == "bind_2") {
                if (stanza.attribute("type") == "result") {
                    const XmlElement* bound = stanza.child("bind", kBindNamespace);
                    const XmlElement* jid = bound ? bound->child("jid") : nullptr;
                    // A result without a readable address still completes the bind; boundJID_ then
                    // stays empty.
                    if (jid)
                        if (auto parsed = Jid::parse(jid->text())) boundJID_ = *parsed;
                    if (sessionNeeded_) {
                        XmlElement iq("iq");
                        iq.setAttribute("type", "set");
                        iq.setAttribute("id", "sess_1");
                        iq.addChild(XmlElement("session", kSessionNamespace));
                        send(iq.toXml(kClientNamespace));
                        return;
                    }
                    return authenticated();
                }
                const XmlElement* error = stanza.child("error");
                // A conflict gets one more try: the first delegate to offer a resource wins, and
                // the flag, set before bind(), gives that request the id bind_2. A second
                // conflict, or no offer, closes the stream.
                if (error && error->child("conflict", kStanzasNamespace) && !triedAlternative_) {
                    triedAlternative_ = true;
                    std::optional<std::string> alternative;
                    tell([&](XmppStreamDelegate& d) {
                        if (!alternative) alternative = d.xmppStreamAlternativeResource(*this, resource_);
                    });
                    if (alternative) return bind(*alternative);
                }
                return closeWithError("not-authorized", "The server refused to bind a resource");
            }
            if (stanza.attribute("id") == "sess_1") return authenticated();
            return;
        case State::Authenticated:
            if (stanza.name() == "message") {
                tell([&](XmppStreamDelegate& d) { d.xmppStreamDidReceiveMessage(*this, stanza); });
            } else if (stanza.name() == "presence") {
                tell([&](XmppStreamDelegate& d) { d.xmppStreamDidReceivePresence(*this, stanza); });
            } else if (stanza.name() == "iq") {
                handleIQ(stanza);
            }
            return;
        // Chiefly Negotiated: a stanza that comes before the app signs in is ignored.
        default:
            return;
    }
}

// Features arrive up to three times: in the clear, over TLS and after sign-in. The first must
// offer STARTTLS, the second ends the connect phase, and the third decides whether a resource is
// bound and a session requested.
void XmppStream::handleFeatures(const XmlElement& features) {
    if (state_ == State::Restarting) {
        features_ = features;
        const XmlElement* session = features.child("session", kSessionNamespace);
        // A session element with an optional child needs no request; without that child, the
        // request follows the bind.
        sessionNeeded_ = session && !session->child("optional");
        if (features.child("bind", kBindNamespace)) return bind(myJID_->resource());
        return authenticated();
    }
    if (!socket_->isSecure()) {
        if (!features.child("starttls", kTlsNamespace)) {
            // The password and every push would cross in the clear: the stream ends here, and
            // reconnecting tries again later.
            return closeWith("", "The server offers no STARTTLS; TLS is required before signing in");
        }
        setState(State::StartingTls);
        send("<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
        return;
    }
    features_ = features;
    negotiated();
}

void XmppStream::didSecure(net::Socket& socket) {
    if (&socket != socket_.get()) return;
    tell([&](XmppStreamDelegate& d) { d.xmppStreamDidSecure(*this); });
    // Without this second test, openStream() would move a stream that a delegate has just
    // disconnected back to Opening, with no socket.
    if (&socket != socket_.get()) return;
    openStream();
}

void XmppStream::negotiated() {
    setState(State::Negotiated);
    // The connect time-out ends here; the wait for the app to sign in is not timed.
    connectTimer_.stop();
    tell([&](XmppStreamDelegate& d) { d.xmppStreamDidConnect(*this); });
}

bool XmppStream::authenticate(PlainAuthentication authentication, std::string* error) {
    if (state_ != State::Negotiated) {
        if (error) *error = isAuthenticated() ? "The stream is already authenticated." : "The stream is not connected.";
        return false;
    }
    if (!isSecure()) {
        if (error) *error = "The stream is not secured by TLS.";
        return false;
    }
    // features_ holds the list received over TLS, since handleFeatures does not store the one sent
    // in the clear.
    bool offered = false;
    if (const XmlElement* mechanisms = features_.child("mechanisms", PlainAuthentication::kSaslNamespace))
        for (auto& m : mechanisms->children())
            if (m.name() == "mechanism" && m.text() == PlainAuthentication::kMechanism) offered = true;
    if (!offered) {
        if (error) *error = "The server does not offer PLAIN authentication.";
        return false;
    }
    setState(State::Authenticating);
    send(authentication.authElement(myJID_->node()).toXml(kClientNamespace));
    return true;
}

void XmppStream::bind(const std::string& resource) {
    setState(State::Binding);
    // Kept so that a conflict can show the delegates which resource was taken. An empty one adds
    // no resource element below, which leaves the choice to the server.
    resource_ = resource;
    XmlElement iq("iq");
    iq.setAttribute("type", "set");
    iq.setAttribute("id", triedAlternative_ ? "bind_2" : "bind_1");
    XmlElement bindElement("bind", kBindNamespace);
    if (!resource.empty()) {
        XmlElement r("resource");
        r.setText(resource);
        bindElement.addChild(std::move(r));
    }
    iq.addChild(std::move(bindElement));
    send(iq.toXml(kClientNamespace));
}

void XmppStream::authenticated() {
    setState(State::Authenticated);
    tell([&](XmppStreamDelegate& d) { d.xmppStreamDidAuthenticate(*this); });
}

void XmppStream::handleIQ(const XmlElement& iq) {
    const std::string type = iq.attribute("type");
    bool answered = false;
    tell([&](XmppStreamDelegate& d) {
        if (d.xmppStreamDidReceiveIQ(*this, iq)) answered = true;
    });
    // Results and errors are not answered, as replies to replies could go back and forth without
    // end. The state is tested because a delegate may have disconnected during the round.
    if (answered || (type != "get" && type != "set") || !isAuthenticated()) return;
    XmlElement answer("iq");
    if (iq.hasAttribute("from")) answer.setAttribute("to", iq.attribute("from"));
    answer.setAttribute("id", iq.attribute("id"));
    // A ping sent as a set falls to the error branch.
    if (type == "get" && iq.child("ping", kPingNamespace)) {
        answer.setAttribute("type", "result");
    } else {
        answer.setAttribute("type", "error");
        XmlElement error("error");
        error.setAttribute("type", "cancel");
        error.addChild(XmlElement("service-unavailable", kStanzasNamespace));
        answer.addChild(std::move(error));
    }
    send(answer.toXml(kClientNamespace));
}

void XmppStream::disconnect() {
    if (state_ == State::Disconnected) return;
    auto keep = shared_from_this();
    tell([&](XmppStreamDelegate& d) { d.xmppStreamWasToldToDisconnect(*this); });
    ended("");
}

// Tells the server why before closing: the socket finishes that write on its own.
void XmppStream::closeWithError(const std::string& condition, const std::string& error) {
    closeWith("<stream:error><" + condition + " xmlns='" + kStreamsNamespace + "'/></stream:error>", error);
}

// Closes the stream (after the given stream error, if any) and the connection once that is written.
void XmppStream::closeWith(const std::string& streamError, const std::string& error) {
    if (socket_ && socket_->isConnected()) {
        // The order matters: the delegate goes first, so that the closing socket reports nothing
        // more here. The move to closing_ empties socket_, so that ended() does not destroy the
        // socket before its last bytes are written.
        socket_->setDelegate({});
        socket_->write(streamError + "</stream:stream>", -1, 0);
        socket_->disconnectAfterWriting();
        closing_ = std::move(socket_);
    }
    fail(error);
}

// An empty text would read as a requested disconnect, as from disconnect(), and keep XmppReconnect
// from retrying; hence the substitute.
void XmppStream::fail(const std::string& error) { ended(error.empty() ? "Disconnected" : error); }

// Ends the connection now and tells the delegates.
void XmppStream::ended(const std::string& error) {
    if (state_ == State::Disconnected) return;
    auto keep = shared_from_this();
    // The state changes first, so a nested call to end the stream returns at once. The
    // connection's fields are cleared before the delegates are told, so one of them may call
    // connect() right from the callback.
    setState(State::Disconnected);
    ++attempt_;
    connectTimer_.stop();
    keepAliveTimer_.stop();
    // Destroying the socket closes it without further callbacks; a callback of it that is running
    // now (this may be one) finds its connection over and returns.
    socket_.reset();
    parser_.reset();
    targets_.clear();
    // The next connection asks for its own resource again, under the id bind_1.
    triedAlternative_ = false;
    sessionNeeded_ = false;
    features_ = XmlElement();
    boundJID_.reset();
    if (!error.empty()) fnd::Log::info("xmpp: stream ended: " + error);
    tell([&](XmppStreamDelegate& d) { d.xmppStreamDidDisconnect(*this, error); });
}

void XmppStream::didDisconnect(net::Socket& socket, const net::SocketError& error) {
    if (&socket != socket_.get()) return;
    // With targets left, a failure while connecting does not end the attempt: the next target is
    // tried under the same attempt number and the same time-out.
    if (state_ == State::Connecting && !targets_.empty()) {
        auto keep = shared_from_this();
        socket_.reset();
        return connectNextTarget();
    }
    if (state_ == State::StartingTls)
        return fail("TLS failed (" + (error ? error.description : std::string("the server closed the connection")) +
                    "); TLS is required before signing in");
    fail(error ? error.description : "The server closed the connection");
}

}  // namespace xmpp
