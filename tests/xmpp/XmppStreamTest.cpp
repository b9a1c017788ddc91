#include <gtest/gtest.h>

#include "ScriptedXmppServer.h"
#include "ZarvTest.h"
#include "xmpp/DeliveryReceipts.h"
#include "xmpp/XmppReconnect.h"
#include "xmpp/XmppStream.h"

namespace zarv::test {
namespace {

using xmpp::XmlElement;
using xmpp::XmppStream;

// What the stream told its delegate, in order.
struct Events : xmpp::XmppStreamDelegate {
    std::vector<std::string> log;
    std::vector<XmlElement> messages;
    void xmppStreamWillConnect(XmppStream&) override { log.push_back("willConnect"); }
    void xmppStreamDidConnect(XmppStream&) override { log.push_back("didConnect"); }
    void xmppStreamConnectDidTimeout(XmppStream&) override { log.push_back("timeout"); }
    void xmppStreamDidAuthenticate(XmppStream&) override { log.push_back("didAuthenticate"); }
    void xmppStreamDidNotAuthenticate(XmppStream&, const XmlElement&) override { log.push_back("didNotAuthenticate"); }
    void xmppStreamDidReceiveMessage(XmppStream&, const XmlElement& m) override { messages.push_back(m); }
    void xmppStreamDidReceiveError(XmppStream&, const XmlElement& e) override {
        log.push_back("error:" + (e.children().empty() ? std::string() : e.children().front().name()));
    }
    void xmppStreamDidDisconnect(XmppStream&, const std::string& error) override {
        log.push_back(error.empty() ? "disconnected" : "lost");
    }
    size_t count(const std::string& what) const { return std::count(log.begin(), log.end(), what); }
};

class FakeResolver : public xmpp::SrvResolver {
public:
    std::vector<std::string> asked;
    std::vector<Target> answer;
    void resolve(const std::string& name, Completion completion) override {
        asked.push_back(name);
        completion(answer);
    }
};

class XmppStreamTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        server = std::make_unique<ScriptedXmppServer>();
        stream = XmppStream::create();
        events = std::make_shared<Events>();
        stream->addDelegate(events);
        stream->setMyJID(*xmpp::Jid::make("10086", "zarv.local", "mobile"));
        stream->setHostName("127.0.0.1");
        stream->setHostPort(server->port());
        stream->setKeepAliveInterval(40);
    }
    void TearDown() override {
        stream->disconnect();
        reconnect.reset();
        stream.reset();
        server.reset();
        runUntilIdle();
        ZarvTest::TearDown();
    }

    void signIn() {
        ASSERT_TRUE(stream->connect(30));
        runUntil([&] { return stream->isConnected(); });
        ASSERT_TRUE(stream->authenticate(xmpp::PlainAuthentication("pw", {{"version", "1"}})));
        runUntil([&] { return stream->isAuthenticated(); });
    }
    std::string lastReceived() { return server->last()->received; }

    std::unique_ptr<ScriptedXmppServer> server;
    std::shared_ptr<XmppStream> stream;
    std::shared_ptr<Events> events;
    std::shared_ptr<xmpp::XmppReconnect> reconnect;
};

TEST_F(XmppStreamTest, SignsInOverPlainTcpWhenNoTlsIsOffered) {
    signIn();
    const std::string sent = lastReceived();
    EXPECT_EQ(sent.rfind("<?xml version='1.0'?><stream:stream to='zarv.local' version='1.0' xml:lang='en' xmlns='jabber:client' "
                         "xmlns:stream='http://etherx.jabber.org/streams'>",
                         0),
              0u);
    EXPECT_NE(sent.find("<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN' version='1'>ADEwMDg2AHB3</auth>"),
              std::string::npos);
    EXPECT_EQ(server->last()->streamHeaders, 2);  // restarted after the authentication
    auto iqs = server->stanzasNamed("iq");
    ASSERT_EQ(iqs.size(), 1u);
    EXPECT_EQ(iqs[0].child("bind")->child("resource")->text(), "mobile");
    EXPECT_EQ(stream->boundJID()->full(), "user@zarv.local/mobile");  // as the server bound it
    EXPECT_EQ(events->log, (std::vector<std::string>{"willConnect", "didConnect", "didAuthenticate"}));
    EXPECT_FALSE(stream->isSecure());
}

TEST_F(XmppStreamTest, AFailedTlsHandshakeFailsTheConnectWithoutFallingBack) {
    server->setOfferStartTls(true);
    ASSERT_TRUE(stream->connect(30));
    runUntil([&] { return stream->isDisconnected(); });
    EXPECT_EQ(server->stanzasNamed("starttls").size(), 1u);
    EXPECT_TRUE(server->stanzasNamed("auth").empty());
    EXPECT_EQ(events->count("didConnect"), 0u);
    EXPECT_EQ(events->log.back(), "lost");
}

TEST_F(XmppStreamTest, AnswersIqsAndReceiptsAndDeliversMessages) {
    signIn();
    server->send("<iq type='get' id='p1' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>"
                 "<iq type='set' id='q1' from='zarv.local'><query xmlns='jabber:iq:roster'/></iq>"
                 "<iq type='result' id='r1' from='zarv.local'/>"
                 "<message from='push.zarv.local' id='m1'><body>{}</body><request xmlns='urn:xmpp:receipts'/></message>");
    runUntil([&] { return events->messages.size() == 1; });
    stream->sendElement(xmpp::DeliveryReceipts::receiptResponse(events->messages[0]));
    runUntil([&] { return server->stanzasNamed("message").size() == 1; });
    auto iqs = server->stanzasNamed("iq");
    ASSERT_EQ(iqs.size(), 3u);  // the bind, then one answer each for the get and the set
    EXPECT_EQ(iqs[1].attribute("id"), "p1");
    EXPECT_EQ(iqs[1].attribute("type"), "result");
    EXPECT_EQ(iqs[2].attribute("id"), "q1");
    EXPECT_EQ(iqs[2].attribute("type"), "error");
    EXPECT_NE(iqs[2].child("error")->child("service-unavailable", "urn:ietf:params:xml:ns:xmpp-stanzas"), nullptr);
    auto receipt = server->stanzasNamed("message")[0];
    EXPECT_EQ(receipt.attribute("to"), "push.zarv.local");
    EXPECT_EQ(receipt.child("received", "urn:xmpp:receipts")->attribute("id"), "m1");
}

TEST_F(XmppStreamTest, AStanzaOverTheLimitEndsTheStreamWithAPolicyViolation) {
    stream->setMaxStanzaBytes(64 * 1024);
    signIn();
    server->send("<message from='push.zarv.local' id='big'><body>" + std::string(70 * 1024, 'a') + "</body></message>");
    runUntil([&] { return stream->isDisconnected() && !server->last()->open; });
    EXPECT_TRUE(events->messages.empty());
    EXPECT_NE(lastReceived().find("<stream:error><policy-violation xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>"),
              std::string::npos);
    EXPECT_EQ(events->log.back(), "lost");
}

TEST_F(XmppStreamTest, SendsASpaceAfterFortySecondsOfSilence) {
    signIn();
    runUntilIdle();
    const size_t before = lastReceived().size();
    advance(39s);
    runUntilIdle();
    EXPECT_EQ(lastReceived().size(), before);
    advance(1s);
    runUntil([&] { return lastReceived().size() == before + 1; });
    EXPECT_EQ(lastReceived().back(), ' ');
}

TEST_F(XmppStreamTest, ReconnectsAtOnceAfterALossThenEveryThirtySeconds) {
    reconnect = xmpp::XmppReconnect::create();
    reconnect->setAutoReconnect(true);
    reconnect->setReconnectDelay(0);
    reconnect->setReconnectTimerInterval(30);
    reconnect->activate(stream);
    signIn();
    server->drop();
    runUntil([&] { return server->connectionCount() == 2 && stream->isConnected(); });
    EXPECT_EQ(events->count("willConnect"), 2u);

    // Down for good now: the at-once attempt is refused, then one attempt per 30 s.
    ASSERT_TRUE(stream->authenticate(xmpp::PlainAuthentication("pw")));
    runUntil([&] { return stream->isAuthenticated(); });
    server->stopListening();
    server->drop();
    runUntil([&] { return events->count("willConnect") == 3 && stream->isDisconnected(); });
    advance(29s);
    runUntilIdle();
    EXPECT_EQ(events->count("willConnect"), 3u);
    advance(1s);
    runUntil([&] { return events->count("willConnect") == 4 && stream->isDisconnected(); });
    advance(30s);
    runUntil([&] { return events->count("willConnect") == 5 && stream->isDisconnected(); });
}

TEST_F(XmppStreamTest, NoReconnectionAfterARequestedDisconnectOrAStreamError) {
    reconnect = xmpp::XmppReconnect::create();
    reconnect->setAutoReconnect(true);
    reconnect->setReconnectDelay(0);
    reconnect->setReconnectTimerInterval(30);
    reconnect->activate(stream);
    signIn();
    stream->disconnect();
    advance(61s);
    runUntilIdle();
    EXPECT_EQ(events->count("willConnect"), 1u);

    signIn();
    server->send("<stream:error><conflict xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>");
    runUntil([&] { return stream->isDisconnected(); });
    EXPECT_EQ(events->count("error:conflict"), 1u);
    advance(61s);
    runUntilIdle();
    EXPECT_EQ(events->count("willConnect"), 2u);
    EXPECT_EQ(server->connectionCount(), 2u);
}

TEST_F(XmppStreamTest, WithoutAHostTheServerIsFoundBySrv) {
    auto resolver = std::make_shared<FakeResolver>();
    resolver->answer = {{"127.0.0.1", server->port(), 0, 5}};
    stream->setResolver(resolver);
    stream->setHostName("");
    signIn();
    EXPECT_EQ(resolver->asked, (std::vector<std::string>{"_xmpp-client._tcp.zarv.local"}));
}

TEST_F(XmppStreamTest, TheConnectTimeOutCoversTheNegotiation) {
    server->setSilent(true);  // takes the connection, never opens its stream
    ASSERT_TRUE(stream->connect(30));
    runUntil([&] { return server->connectionCount() == 1 && !server->last()->received.empty(); });
    advance(29s);
    runUntilIdle();
    EXPECT_TRUE(stream->isConnecting());
    advance(1s);
    EXPECT_TRUE(stream->isDisconnected());
    EXPECT_EQ(events->log, (std::vector<std::string>{"willConnect", "timeout", "lost"}));
}

}  // namespace
}  // namespace zarv::test
