/*
 * Runs a real XmppStream against a scripted server on the loopback address and checks both ends:
 * the callbacks the stream makes, kept in Events, and the bytes and stanzas the server received.
 * The fixture builds the certificate, server and stream; most tests then call signIn, or let
 * Events authenticate once connected. Time passes only where a test calls advance, while runUntil
 * and runUntilIdle let pending work finish, so timeouts, keep-alives and reconnection waits are
 * checked to the second. Logs and connection counts build up over a test, which is why many checks
 * compare with an earlier count.
 */
#include <gtest/gtest.h>

#include "ScriptedXmppServer.h"
#include "ZarvTest.h"
#include "foundation/LogCapture.h"
#include "xmpp/DeliveryReceipts.h"
#include "xmpp/XmppReconnect.h"
#include "xmpp/XmppStream.h"
#include "../net/TestCertificates.h"

namespace zarv::test {
namespace {

using xmpp::XmlElement;
using xmpp::XmppStream;

// What the stream told its delegate, in order.
struct Events : xmpp::XmppStreamDelegate {
    std::vector<std::string> log;
    std::vector<XmlElement> messages;
    void xmppStreamWillConnect(XmppStream&) override { log.push_back("willConnect"); }
    // Signs in as soon as the stream is ready, as the chat channel does.
    bool authenticateOnConnect = false;
    void xmppStreamDidConnect(XmppStream& stream) override {
        log.push_back("didConnect");
        if (authenticateOnConnect) stream.authenticate(xmpp::PlainAuthentication("pw"));
    }
    void xmppStreamConnectDidTimeout(XmppStream&) override { log.push_back("timeout"); }
    void xmppStreamDidAuthenticate(XmppStream&) override { log.push_back("didAuthenticate"); }
    void xmppStreamDidNotAuthenticate(XmppStream&, const XmlElement&) override { log.push_back("didNotAuthenticate"); }
    void xmppStreamDidReceiveMessage(XmppStream&, const XmlElement& m) override { messages.push_back(m); }
    // Logs the name of the error's first child, so a conflict reads "error:conflict". The check
    // for no children is needed because front() on an empty list is undefined.
    void xmppStreamDidReceiveError(XmppStream&, const XmlElement& e) override {
        log.push_back("error:" + (e.children().empty() ? std::string() : e.children().front().name()));
    }
    void xmppStreamDidDisconnect(XmppStream&, const std::string& error) override {
        // An empty error text marks a requested end and any other text a loss; the reconnection
        // tests count on that difference.
        log.push_back(error.empty() ? "disconnected" : "lost");
    }
    size_t count(const std::string& what) const { return std::count(log.begin(), log.end(), what); }
};

// Answers from within resolve itself, so the stream must cope with a completion that runs before
// the call returns. The names are kept for the test to compare.
class FakeResolver : public xmpp::SrvResolver {
public:
    std::vector<std::string> asked;
    std::vector<Target> answer;
    void resolve(const std::string& name, Completion completion) override {
        asked.push_back(name);
        completion(answer);
    }
};

// The server's certificate comes from a test authority that the stream is told to trust.
class XmppStreamTest : public ZarvTest {
protected:
    // The order follows the dependencies: the authority needs its directory, the server needs the
    // issued files, and the stream needs the server's port. The certificate names zarv.local, the
    // domain of the JID, although the connection goes to 127.0.0.1.
    void SetUp() override {
        ZarvTest::SetUp();
        std::filesystem::create_directories(tempDir() / "ca");
        ca = std::make_unique<TestCertificateAuthority>(tempDir() / "ca");
        const auto files = ca->issueServer("zarv.local", "DNS:zarv.local");
        server = std::make_unique<ScriptedXmppServer>();
        server->setTls(files.certificate.string(), files.privateKey.string());
        stream = XmppStream::create();
        events = std::make_shared<Events>();
        stream->addDelegate(events);
        stream->setMyJID(*xmpp::Jid::make("10086", "zarv.local", "mobile"));
        stream->setHostName("127.0.0.1");
        stream->setHostPort(server->port());
        stream->setKeepAliveInterval(40);
        stream->setCAFile(ca->certificatePath().string());
    }
    // The stream is disconnected while its server still exists, and the work this leaves behind
    // runs before the base class takes its environment down. Resetting reconnect does nothing in
    // tests that never made one.
    void TearDown() override {
        stream->disconnect();
        reconnect.reset();
        stream.reset();
        server.reset();
        runUntilIdle();
        ZarvTest::TearDown();
    }

    // An ASSERT in a helper returns only from the helper, so after a failure here the calling test
    // still goes on. The authentication can start only once the stream is connected, hence the two
    // separate waits.
    void signIn() {
        ASSERT_TRUE(stream->connect(30));
        runUntil([&] { return stream->isConnected(); });
        ASSERT_TRUE(stream->authenticate(xmpp::PlainAuthentication("pw", {{"version", "1"}})));
        runUntil([&] { return stream->isAuthenticated(); });
    }
    // Reads from the newest connection, so two readings can be compared only if no reconnection
    // came between them.
    std::string lastReceived() { return server->last()->received; }

    std::unique_ptr<TestCertificateAuthority> ca;
    std::unique_ptr<ScriptedXmppServer> server;
    std::shared_ptr<XmppStream> stream;
    std::shared_ptr<Events> events;
    std::shared_ptr<xmpp::XmppReconnect> reconnect;
};

TEST_F(XmppStreamTest, SignsInOverTls) {
    signIn();
    const std::string sent = lastReceived();
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // nothing may precede the stream header and the STARTTLS request.
    EXPECT_EQ(sent.rfind("<?xml version='1.0'?><stream:stream to='zarv.local' version='1.0' xml:lang='en' xmlns='jabber:client' "
                         "xmlns:stream='http://etherx.jabber.org/streams'><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>",
                         0),
              0u);
    EXPECT_TRUE(server->last()->secured);
    // The version attribute is the extra one that signIn handed to PlainAuthentication.
    EXPECT_NE(sent.find("<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN' version='1'>ADEwMDg2AHB3</auth>"),
              std::string::npos);
    EXPECT_EQ(server->last()->streamHeaders, 3);  // restarted after TLS and after the authentication
    auto iqs = server->stanzasNamed("iq");
    ASSERT_EQ(iqs.size(), 1u);
    EXPECT_EQ(iqs[0].child("bind")->child("resource")->text(), "mobile");
    EXPECT_EQ(stream->boundJID()->full(), "user@zarv.local/mobile");  // as the server bound it
    EXPECT_EQ(events->log, (std::vector<std::string>{"willConnect", "didConnect", "didAuthenticate"}));
    EXPECT_TRUE(stream->isSecure());
}

// No credential crosses a connection that TLS does not protect: a server that offers no STARTTLS,
// or a handshake that fails, ends the connect with a line in the log, and reconnecting (which
// treats it as a lost connection) meets the same refusal at once and again 30 s later.
TEST_F(XmppStreamTest, WithoutTlsNothingOfTheSignInIsSent) {
    struct Case {
        const char* what;
        bool offer, breakTls;
        const char* logged;
    };
    const Case cases[] = {
        {"no STARTTLS offered", false, false, "The server offers no STARTTLS; TLS is required before signing in"},
        {"the handshake fails", true, true, "TLS failed ("},
        {"the certificate is not trusted", true, false, "TLS failed ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->setOfferStartTls(c.offer);
        server->setBreakTls(c.breakTls);
        // Only the third case both offers STARTTLS and leaves the handshake intact, so only there
        // is the test authority withheld from the stream.
        stream->setCAFile(c.offer && !c.breakTls ? "" : ca->certificatePath().string());
        events->log.clear();
        // Events would sign in at the first chance, so the absence of any auth element below shows
        // that the stream never reported itself connected.
        events->authenticateOnConnect = true;
        // A new object for each case makes its first retry immediate again, whatever waits the
        // previous case had reached.
        reconnect = xmpp::XmppReconnect::create();
        reconnect->setAutoReconnect(true);
        reconnect->setReconnectDelay(0);
        reconnect->setReconnectTimerInterval(30);
        reconnect->setRandom([] { return 0.0; });
        reconnect->activate(stream);
        const size_t before = server->connectionCount();
        fnd::LogCapture log;
        ASSERT_TRUE(stream->connect(30));
        // Two connections are due without the clock moving: the one asked for and the immediate
        // retry. Being disconnected is not enough to wait for, since that also holds between the
        // two.
        runUntil([&] { return stream->isDisconnected() && server->connectionCount() == before + 2 && stream->isDisconnected(); });
        advance(30s);
        runUntil([&] { return server->connectionCount() == before + 3 && stream->isDisconnected(); });
        // Checks all three attempts of this case. A single stream header means the stream was
        // never restarted, which would follow a completed TLS handshake.
        for (size_t i = before; i < server->connectionCount(); ++i) {
            const auto& connection = *server->connections()[i];
            EXPECT_EQ(connection.received.find("<auth"), std::string::npos);
            EXPECT_EQ(connection.streamHeaders, 1);
            EXPECT_FALSE(connection.secured);
        }
        EXPECT_EQ(events->count("didConnect"), 0u);
        EXPECT_EQ(events->log.back(), "lost");
        EXPECT_TRUE(log.contains(std::string("xmpp: stream ended: ") + c.logged)) << ::testing::PrintToString(log.messages());
        std::string error;
        // A direct request to authenticate is refused as well, now that the stream is down.
        EXPECT_FALSE(stream->authenticate(xmpp::PlainAuthentication("pw"), &error));
        // Deactivated before the next case attaches another reconnect to the same stream, so two
        // never act on one loss.
        reconnect->deactivate();
        reconnect.reset();
    }
}

TEST_F(XmppStreamTest, AnswersIqsAndReceiptsAndDeliversMessages) {
    signIn();
    // The message comes last, so once it is delivered the three iqs ahead of it have been read.
    // The result r1 is there to show that a result gets no answer.
    server->send("<iq type='get' id='p1' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>"
                 "<iq type='set' id='q1' from='zarv.local'><query xmlns='jabber:iq:roster'/></iq>"
                 "<iq type='result' id='r1' from='zarv.local'/>"
                 "<message from='push.zarv.local' id='m1'><body>{}</body><request xmlns='urn:xmpp:receipts'/></message>");
    runUntil([&] { return events->messages.size() == 1; });
    stream->sendElement(xmpp::DeliveryReceipts::receiptResponse(events->messages[0]));
    // The receipt is sent after the iq answers, so its arrival means they have arrived too and can
    // be counted.
    runUntil([&] { return server->stanzasNamed("message").size() == 1; });
    auto iqs = server->stanzasNamed("iq");
    ASSERT_EQ(iqs.size(), 3u);  // the bind, then one answer each for the get and the set
    EXPECT_EQ(iqs[1].attribute("id"), "p1");
    EXPECT_EQ(iqs[1].attribute("type"), "result");
    EXPECT_EQ(iqs[2].attribute("id"), "q1");
    EXPECT_EQ(iqs[2].attribute("type"), "error");
    // A set that nothing handles is still answered, with an error that carries the id of the
    // request.
    EXPECT_NE(iqs[2].child("error")->child("service-unavailable", "urn:ietf:params:xml:ns:xmpp-stanzas"), nullptr);
    auto receipt = server->stanzasNamed("message")[0];
    EXPECT_EQ(receipt.attribute("to"), "push.zarv.local");
    EXPECT_EQ(receipt.child("received", "urn:xmpp:receipts")->attribute("id"), "m1");
}

// What no stanza of the protocol needs ends the stream with a policy violation: the message before
// it still arrives, the hostile one never does.
TEST_F(XmppStreamTest, AStanzaBeyondALimitEndsTheStreamWithAPolicyViolation) {
    std::string attributes, deep;
    // These attributes come to about 878,000 bytes and the nested tags to 700,000, both under 1
    // MiB, so each case meets its own limit and not the one on size. The case over the size limit
    // carries 1,126,400 bytes of body.
    for (int i = 0; i < 60000; ++i) attributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    for (int i = 0; i < 100000; ++i) deep += "<x>";
    for (int i = 0; i < 100000; ++i) deep += "</x>";
    struct Case {
        const char* what;
        std::string stanza;
    };
    const Case cases[] = {
        {"over the bytes limit", "<message from='push.zarv.local' id='big'><body>" + std::string(1100 * 1024, 'a') + "</body></message>"},
        {"60,000 attributes", "<message from='push.zarv.local' id='big'" + attributes + "><body>{}</body></message>"},
        {"100,000 levels", "<message from='push.zarv.local' id='big'><body>{}</body>" + deep + "</message>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream and its events are shared by the cases, so old messages are dropped first.
        // Signing in again also shows that the stream can be used after a policy violation.
        events->messages.clear();
        signIn();
        server->send("<message from='push.zarv.local' id='before'><body>{}</body></message>" + c.stanza);
        // Waits for the server's side to close too, because the stream error checked below has to
        // have reached it.
        runUntil([&] { return stream->isDisconnected() && !server->last()->open; });
        ASSERT_EQ(events->messages.size(), 1u);
        EXPECT_EQ(events->messages[0].attribute("id"), "before");
        EXPECT_NE(lastReceived().find("<stream:error><policy-violation xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>"),
                  std::string::npos);
        EXPECT_EQ(events->log.back(), "lost");
    }
}

TEST_F(XmppStreamTest, SendsASpaceAfterFortySecondsOfSilence) {
    signIn();
    // Lets the writes of the sign-in settle, so that the byte count taken next is final and the
    // one extra byte can only be the keep-alive.
    runUntilIdle();
    const size_t before = lastReceived().size();
    advance(39s);
    runUntilIdle();
    EXPECT_EQ(lastReceived().size(), before);
    advance(1s);
    runUntil([&] { return lastReceived().size() == before + 1; });
    EXPECT_EQ(lastReceived().back(), ' ');
}

// A server that ends every session as soon as it is signed in meets a reconnection at once, then
// waits that double from 30 s up to five minutes (the jitter is held at none here); a session that
// lasted a minute starts the waits over, one that was down for good is tried on the same waits.
TEST_F(XmppStreamTest, ReconnectsAtOnceAfterALossThenWaitsLongerEachTime) {
    reconnect = xmpp::XmppReconnect::create();
    reconnect->setAutoReconnect(true);
    reconnect->setReconnectDelay(0);
    reconnect->setReconnectTimerInterval(30);
    reconnect->setRandom([] { return 0.0; });
    reconnect->activate(stream);
    events->authenticateOnConnect = true;
    server->setAfterSignIn(ScriptedXmppServer::AfterSignIn::Drop);
    // Waits for the sign-in that follows `wait` (none: at once) and the loss that ends it; before
    // the wait is over, no connection is made.
    const auto nextSignInAfter = [&](std::chrono::seconds wait) {
        // Up to the point where the server stops listening, every connection made has signed in,
        // so this count also equals the connections begun. That is why willConnect is compared
        // with it below.
        const size_t signIns = events->count("didAuthenticate");
        if (wait > 0s) {
            advance(wait - 1s);
            runUntilIdle();
            EXPECT_EQ(events->count("willConnect"), signIns) << "connected before " << wait.count() << " s";
            advance(1s);
        }
        // Waiting for the loss as well leaves the stream down with its next retry pending, which
        // is the state the next call starts from.
        runUntil([&] { return events->count("didAuthenticate") == signIns + 1 && events->count("lost") == signIns + 1; });
    };
    ASSERT_TRUE(stream->connect(30));
    nextSignInAfter(0s);
    // The call above covered the requested connect; the 0 here is the first retry. Doubling gives
    // 30, 60, 120 and 240, and 480 is cut to 300. With the connect that makes eight sessions and
    // eight losses.
    for (int wait : {0, 30, 60, 120, 240, 300, 300}) {
        SCOPED_TRACE(wait);
        nextSignInAfter(std::chrono::seconds(wait));
    }
    EXPECT_EQ(events->count("lost"), 8u);

    // A session that lasts a minute: the next loss is met at once again, then after 30 s.
    server->setAfterSignIn(ScriptedXmppServer::AfterSignIn::Keep);
    // The eighth loss left a wait of 300 s pending, and this lets it run out. The session that
    // follows is the ninth.
    advance(300s);
    runUntil([&] { return stream->isAuthenticated(); });
    advance(60s);
    // Set before the drop, so that the sessions after this one are again ended as soon as they
    // sign in.
    server->setAfterSignIn(ScriptedXmppServer::AfterSignIn::Drop);
    server->drop();
    runUntil([&] { return events->count("lost") == 9; });
    nextSignInAfter(0s);
    nextSignInAfter(30s);

    // Down for good: each refused attempt waits longer too.
    server->stopListening();
    advance(60s);
    // Eleven connections signed in before the server stopped listening, so the refused one is the
    // twelfth. It comes after 60 s, the wait following 0 and 30, and the next is due after 120 s,
    // checked from both sides below.
    runUntil([&] { return events->count("willConnect") == 12 && stream->isDisconnected(); });
    advance(119s);
    runUntilIdle();
    EXPECT_EQ(events->count("willConnect"), 12u);
    advance(1s);
    runUntil([&] { return events->count("willConnect") == 13 && stream->isDisconnected(); });
}

TEST_F(XmppStreamTest, NoReconnectionAfterARequestedDisconnectOrAStreamError) {
    reconnect = xmpp::XmppReconnect::create();
    reconnect->setAutoReconnect(true);
    reconnect->setReconnectDelay(0);
    reconnect->setReconnectTimerInterval(30);
    reconnect->activate(stream);
    signIn();
    stream->disconnect();
    // Long enough for an immediate retry and for one after 30 s, even if jitter stretched that by
    // a quarter to 37.5 s; no random source is fixed in this test.
    advance(61s);
    runUntilIdle();
    EXPECT_EQ(events->count("willConnect"), 1u);

    signIn();
    // The server names a reason and then closes its stream. The retry is withheld for this end
    // too, although the test never asked for a disconnect.
    server->send("<stream:error><conflict xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>");
    runUntil([&] { return stream->isDisconnected(); });
    EXPECT_EQ(events->count("error:conflict"), 1u);
    advance(61s);
    runUntilIdle();
    // Both connections are the ones signIn made, and the server's own count confirms it.
    EXPECT_EQ(events->count("willConnect"), 2u);
    EXPECT_EQ(server->connectionCount(), 2u);
}

TEST_F(XmppStreamTest, WithoutAHostTheServerIsFoundBySrv) {
    auto resolver = std::make_shared<FakeResolver>();
    resolver->answer = {{"127.0.0.1", server->port(), 0, 5}};
    stream->setResolver(resolver);
    // Takes back the host set by SetUp, so the address has to come from the resolver's answer.
    stream->setHostName("");
    signIn();
    // One query is made, its name built from the domain of the JID.
    EXPECT_EQ(resolver->asked, (std::vector<std::string>{"_xmpp-client._tcp.zarv.local"}));
}

TEST_F(XmppStreamTest, TheConnectTimeOutCoversTheNegotiation) {
    server->setSilent(true);  // takes the connection, never opens its stream
    ASSERT_TRUE(stream->connect(30));
    // Waits until the server has received the stream's first bytes, so the connection stands and
    // only the negotiation is left for the timeout to cut off.
    runUntil([&] { return server->connectionCount() == 1 && !server->last()->received.empty(); });
    advance(29s);
    runUntilIdle();
    EXPECT_TRUE(stream->isConnecting());
    advance(1s);
    // No further wait is needed: the timeout takes effect within advance itself.
    EXPECT_TRUE(stream->isDisconnected());
    // The timeout is reported first and the disconnection follows with an error, so it counts as a
    // loss and not as a requested end.
    EXPECT_EQ(events->log, (std::vector<std::string>{"willConnect", "timeout", "lost"}));
}

}  // namespace
}  // namespace zarv::test
