/*
 * Runs the app's XmppStream against a real Prosody process, to check sign-in, delivery, receipts
 * and TLS as the server sees them. The fixture starts the server with a certificate from its own
 * test authority, and newStream() hands out streams that trust it. A Client delegate then carries
 * a connection forward: it authenticates on connect, sends presence once signed in and answers
 * receipt requests. Messages come from a second connection, the component in sender. Nothing moves
 * unless the test pumps the loop, so each step is followed by a runUntil() on the state it should
 * lead to.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <ctime>

#include "ComponentClient.h"
#include "ProsodyHarness.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"
#include "xmpp/DeliveryReceipts.h"
#include "xmpp/XmppStream.h"
#include "../net/TestCertificates.h"

namespace zarv::test {
namespace {

using xmpp::XmlElement;
using xmpp::XmppStream;

// The harness gets this pair as a configured account. The literal addresses and session lines
// below repeat the id, so they have to change with it.
constexpr const char* kUid = "10086";
constexpr const char* kToken = "tok-prosody";

// The client side as the chat channel drives it: authenticate on connect with the time-tagged
// password, presence once authenticated, a receipt for every message that asks for one.
struct Client : xmpp::XmppStreamDelegate {
    std::vector<XmlElement> messages;
    std::vector<std::string> errors;
    bool authFailed = false;
    void xmppStreamDidConnect(XmppStream& stream) override {
        const std::string t = std::to_string(std::time(nullptr));
        // The password is the first 20 hex digits of the MD5 over user id, token and time, joined
        // without separators. The server repeats the sum with the timeTag it receives, so both
        // have to use the same t; reading the clock twice could straddle a second.
        const std::string password = fnd::Digest::md5Hex(std::string(kUid) + kToken + t).substr(0, 20);
        stream.authenticate(xmpp::PlainAuthentication(password, {{"version", "1"}, {"timeTag", t}}));
    }
    void xmppStreamDidNotAuthenticate(XmppStream&, const XmlElement&) override { authFailed = true; }
    void xmppStreamDidAuthenticate(XmppStream& stream) override { stream.sendElement(XmlElement("presence")); }
    void xmppStreamDidReceiveMessage(XmppStream& stream, const XmlElement& m) override {
        // The receipt is handed to the stream before the message is recorded, so once a test sees
        // the message its receipt is already on the way.
        if (xmpp::DeliveryReceipts::hasReceiptRequest(m)) stream.sendElement(xmpp::DeliveryReceipts::receiptResponse(m));
        messages.push_back(m);
    }
    void xmppStreamDidReceiveError(XmppStream&, const XmlElement& e) override {
        // A stream error names its condition in its first child, such as "conflict". An error
        // without children is recorded as "", so that it still counts.
        errors.push_back(e.children().empty() ? "" : e.children().front().name());
    }
};

// Prosody with a certificate of a test authority that the client is told to trust.
class ProsodyTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // Skipping leaves SetUp() here and the test body is not run, but TearDown() still is. That
        // is why harness may be null there.
        if (prosody::ProsodyHarness::binary().empty()) GTEST_SKIP() << "prosody is not installed (scripts/install-deps installs it)";
        prosody::ProsodyHarness::Options options;
        options.dir = tempDir() / "prosody";
        options.tokens[kUid] = kToken;
        // Only the path is set; the fixture writes no such file, so a test starts without sessions
        // unless it adds some.
        options.sessionsFile = tempDir() / "sessions";
        if (tls()) {
            std::filesystem::create_directories(tempDir() / "ca");
            // Has to come before the harness is built, which takes the certificate paths with its
            // options.
            ca = std::make_unique<TestCertificateAuthority>(tempDir() / "ca");
            auto files = ca->issueServer(options.domain, "DNS:" + options.domain);
            options.certificate = files.certificate;
            options.privateKey = files.privateKey;
        }
        harness = std::make_unique<prosody::ProsodyHarness>(options);
        std::string error;
        ASSERT_TRUE(harness->start(&error)) << error;
    }
    // The clients leave first and the loop runs until their closing work is done; only then does
    // the server stop. A test that ended early on an ASSERT is tidied up the same way, since its
    // streams are listed here.
    void TearDown() override {
        for (auto& s : streams) s->disconnect();
        streams.clear();
        sender.reset();
        runUntilIdle();
        if (harness) harness->stop();
        ZarvTest::TearDown();
    }
    bool tls() const { return withTls; }

    // Returns a stream that is set up but not connected, so a test can still change it. It
    // connects to the loopback address, while the address it signs in with carries the server's
    // domain, for which the certificate was issued. Every stream gets the resource "mobile", so
    // two of them claim the same full address.
    std::shared_ptr<XmppStream> newStream(const std::shared_ptr<Client>& client) {
        auto stream = XmppStream::create();
        stream->addDelegate(client);
        stream->setMyJID(*xmpp::Jid::make(kUid, harness->options().domain, "mobile"));
        stream->setHostName("127.0.0.1");
        stream->setHostPort(harness->clientPort());
        if (ca) stream->setCAFile(ca->certificatePath().string());
        streams.push_back(stream);
        return stream;
    }
    void startSender() {
        sender = prosody::ComponentClient::create(harness->options().componentDomain, harness->options().componentSecret);
        sender->connect(harness->componentPort());
        // Messages sent through the component need its handshake to be over, hence the wait.
        runUntil([&] { return sender->isReady(); });
    }

    // Read during SetUp(), so a subclass has to change it before calling the base version.
    bool withTls = true;
    std::unique_ptr<TestCertificateAuthority> ca;
    std::unique_ptr<prosody::ProsodyHarness> harness;
    std::vector<std::shared_ptr<XmppStream>> streams;
    std::shared_ptr<prosody::ComponentClient> sender;
};

TEST_F(ProsodyTest, SignsInQueuedPushArrivesAfterPresenceAndReceiptsGoBack) {
    startSender();
    // Queued while the user is away.
    sender->sendMessage("10086@zarv.local", "away-1", "{\"f\":2,\"nr\":3}");

    auto client = std::make_shared<Client>();
    auto stream = newStream(client);
    ASSERT_TRUE(stream->connect(30));
    // Also ends on a refused sign-in, so that a wrong password shows up at once with the server's
    // log instead of as a timeout.
    runUntil([&] { return client->messages.size() == 1 || client->authFailed; }, std::chrono::seconds(10));
    ASSERT_FALSE(client->authFailed) << harness->log();
    EXPECT_TRUE(stream->isSecure());
    EXPECT_EQ(stream->boundJID()->full(), "10086@zarv.local/mobile");
    EXPECT_EQ(client->messages[0].child("body")->text(), "{\"f\":2,\"nr\":3}");

    sender->sendMessage("10086@zarv.local", "live-1", "{\"f\":3,\"nr\":1}");
    // Two receipts in all: one for the message queued before the sign-in, one for the message just
    // sent.
    runUntil([&] { return sender->received().size() == 2; });
    std::vector<std::string> acknowledged;
    // The receipt's id is that of the message it confirms, not an id of its own.
    for (auto& m : sender->received()) acknowledged.push_back(m.child("received", "urn:xmpp:receipts")->attribute("id"));
    EXPECT_EQ(acknowledged, (std::vector<std::string>{"away-1", "live-1"}));
}

TEST_F(ProsodyTest, ASecondLoginOfTheSameAddressEndsTheFirstWithAConflict) {
    auto first = std::make_shared<Client>();
    auto firstStream = newStream(first);
    ASSERT_TRUE(firstStream->connect(30));
    runUntil([&] { return firstStream->isAuthenticated() || first->authFailed; });
    ASSERT_TRUE(firstStream->isAuthenticated()) << harness->log();

    auto second = std::make_shared<Client>();
    auto secondStream = newStream(second);
    ASSERT_TRUE(secondStream->connect(30));
    // Waits for both sides of the change: the old stream has to be closed, and the new one must be
    // signed in and not be the one turned away.
    runUntil([&] { return firstStream->isDisconnected() && secondStream->isAuthenticated(); });
    EXPECT_EQ(first->errors, (std::vector<std::string>{"conflict"}));
    EXPECT_TRUE(second->errors.empty());
}

// The password is checked against the timeTag the client sent, which must be recent or at most
// a few seconds ahead of the server's clock.
TEST_F(ProsodyTest, APasswordCountsOnlyWithTheRecentTimeTagItWasMadeOf) {
    // Sends password and time tag just as given, so that a case can let the two disagree.
    struct TaggedClient : Client {
        std::string password;
        std::string timeTag;
        void xmppStreamDidConnect(XmppStream& stream) override {
            stream.authenticate(xmpp::PlainAuthentication(password, {{"version", "1"}, {"timeTag", timeTag}}));
        }
    };
    auto passwordAt = [](int64_t t) { return fnd::Digest::md5Hex(std::string(kUid) + kToken + std::to_string(t)).substr(0, 20); };
    // Read once, so the cases share one reference time and their ages only grow by the seconds the
    // earlier cases take. The offsets leave room for that: 60 s back is accepted and 400 s back
    // refused, so the limit lies somewhere between.
    const int64_t now = std::time(nullptr);
    struct Case {
        std::string name;
        std::string password;
        std::string timeTag;
        bool accepted;
    };
    // The third case uses a correct password for one second earlier: a server that only looked at
    // whether the tag is recent would let it in. The sixth has the right password for now but no
    // tag to check it with.
    const std::vector<Case> cases = {
        {"made of the time sent", passwordAt(now), std::to_string(now), true},
        {"a minute old", passwordAt(now - 60), std::to_string(now - 60), true},
        {"made of another time than the one sent", passwordAt(now - 1), std::to_string(now), false},
        {"older than the window", passwordAt(now - 400), std::to_string(now - 400), false},
        {"a minute ahead", passwordAt(now + 60), std::to_string(now + 60), false},
        {"no time sent", passwordAt(now), "", false},
        {"a wrong password", std::string(20, '0'), "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_shared<TaggedClient>();
        client->password = c.password;
        client->timeTag = c.timeTag;
        auto stream = newStream(client);
        ASSERT_TRUE(stream->connect(30));
        runUntil([&] { return stream->isAuthenticated() || client->authFailed; });
        EXPECT_EQ(stream->isAuthenticated(), c.accepted) << harness->log();
        // All cases use the same full address, so a stream left open would be in the next one's
        // way.
        stream->disconnect();
    }
}

// Besides its configured token, an account signs in with the token of any of its sessions in the
// sessions file (the demo server writes a session there for every sign-in, and takes it out when it
// ends), read at each sign-in.
TEST_F(ProsodyTest, TheSessionsFileAddsTokensWhileItHoldsThem) {
    struct TokenClient : Client {
        std::string token;
        void xmppStreamDidConnect(XmppStream& stream) override {
            const std::string t = std::to_string(std::time(nullptr));
            stream.authenticate(xmpp::PlainAuthentication(fnd::Digest::md5Hex(std::string(kUid) + token + t).substr(0, 20),
                                                          {{"version", "1"}, {"timeTag", t}}));
        }
    };
    // Tries one complete sign-in and tells whether it worked. It uses EXPECT because ASSERT
    // returns without a value and does not compile in a lambda that returns bool.
    const auto signsIn = [&](const std::string& token) {
        auto client = std::make_shared<TokenClient>();
        client->token = token;
        auto stream = newStream(client);
        EXPECT_TRUE(stream->connect(30));
        runUntil([&] { return stream->isAuthenticated() || client->authFailed; });
        // Read before disconnecting, which ends the signed-in state. The wait after it keeps this
        // stream from overlapping with the next sign-in to the same address.
        const bool in = stream->isAuthenticated();
        stream->disconnect();
        runUntil([&] { return stream->isDisconnected(); });
        return in;
    };
    // Replaces the whole file with lines of "user id, space, token". The stream is a temporary,
    // destroyed at the end of the statement, so the text is flushed and closed before the next
    // sign-in reads it.
    const auto sessions = [&](const std::string& lines) { std::ofstream(tempDir() / "sessions", std::ios::trunc) << lines; };
    EXPECT_FALSE(signsIn("zs-fresh")) << harness->log();
    sessions("200852 zs-other\n10086 zs-fresh\n");
    EXPECT_TRUE(signsIn("zs-fresh")) << harness->log();
    // The token is in the file, but on the line of 200852, while the stream signs in as 10086.
    EXPECT_FALSE(signsIn("zs-other")) << "another account's session";
    sessions("200852 zs-other\n");
    EXPECT_FALSE(signsIn("zs-fresh")) << "an ended session";
    // The configured token does not depend on the file, which has no line for this account any
    // more.
    EXPECT_TRUE(signsIn(kToken));
}

TEST_F(ProsodyTest, AnUntrustedCertificateFailsTheConnect) {
    auto client = std::make_shared<Client>();
    auto stream = newStream(client);
    stream->setCAFile("");  // the test's authority is not among the system's roots
    // True only means that the attempt has begun; the refused certificate shows later, as a
    // disconnect.
    ASSERT_TRUE(stream->connect(30));
    runUntil([&] { return stream->isDisconnected(); });
    EXPECT_FALSE(client->authFailed);  // it never got as far as authenticating
    EXPECT_TRUE(client->messages.empty());
}

// Prosody without a certificate offers PLAIN on the plain stream: the client ends the stream
// there and never authenticates.
class PlainProsodyTest : public ProsodyTest {
protected:
    void SetUp() override {
        // Set before the base SetUp(), which would otherwise create a certificate and offer TLS.
        withTls = false;
        ProsodyTest::SetUp();
    }
};

TEST_F(PlainProsodyTest, APlainServerIsLeftBeforeSigningIn) {
    auto client = std::make_shared<Client>();
    auto stream = newStream(client);
    ASSERT_TRUE(stream->connect(30));
    runUntil([&] { return stream->isDisconnected(); });
    EXPECT_FALSE(client->authFailed);  // it never got as far as authenticating
    EXPECT_FALSE(stream->isAuthenticated());
    // The server's own log confirms it: the client's flags alone would not show a sign-in that
    // succeeded before the stream was closed.
    EXPECT_EQ(harness->log().find("Authenticated as"), std::string::npos);
}

}  // namespace
}  // namespace zarv::test
