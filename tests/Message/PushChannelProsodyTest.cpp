/*
 * Runs the app's push channel against a real Prosody process over STARTTLS. The fixture writes the
 * push senders and the CA file into the bundle's settings, starts the server and puts its client
 * port into the launch reply. The test then drives three connections to that server: a component
 * that pushes, the channel itself, and a second stream for the same account that forces the
 * channel out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Core/QAVLoginUtil.h"
#include "ComponentClient.h"
#include "Message/RemoteNotificationParser.h"
#include "Message/XMPPActionController.h"
#include "ProsodyHarness.h"
#include "foundation/Bundle.h"
#include "foundation/Digest.h"
#include "foundation/NotificationCenter.h"
#include "xmpp/XmppStream.h"
#include "../net/TestCertificates.h"

namespace zarv::test {
namespace {

// The JIDs, the payload's touid and the second login's digest spell this number out as 10086, so
// they must change with it.
constexpr int64_t kUid = 10086;
constexpr const char* kToken = "tok-7";

// The channel against Prosody with STARTTLS, its certificate from a test authority that the app
// trusts through its CA-file setting.
class PushChannelProsodyTest : public AppTest {
protected:
    // Prosody checks the time tag against the real clock.
    fnd::WallTime virtualStart() const override { return std::chrono::system_clock::now(); }

    void SetUp() override {
        AppTest::SetUp();
        // The skip returns from SetUp here and the test body does not run, but TearDown still
        // does, with harness and channel null.
        if (prosody::ProsodyHarness::binary().empty()) GTEST_SKIP() << "prosody is not installed (scripts/install-deps installs it)";
        prosody::ProsodyHarness::Options options;
        options.dir = tempDir() / "prosody";
        options.tokens[std::to_string(kUid)] = kToken;
        fnd::Value settings = fnd::Bundle::readPlist(bundleDir() / "AppSettings.plist").mutableCopy();
        // The test pushes from push.zarv.local; a push from an unlisted sender would be
        // acknowledged but not announced.
        settings.set("XMPPPushSenders", fnd::Value::array({"zarv.local", "push.zarv.local"}));
        std::filesystem::create_directories(tempDir() / "ca");
        ca = std::make_unique<TestCertificateAuthority>(tempDir() / "ca");
        // The certificate names the XMPP domain, although the clients dial 127.0.0.1.
        auto files = ca->issueServer(options.domain, "DNS:" + options.domain);
        options.certificate = files.certificate;
        options.privateKey = files.privateKey;
        settings.set("XMPPCAFile", ca->certificatePath().string());
        fnd::Bundle::writePlist(bundleDir() / "AppSettings.plist", settings);
        harness = std::make_unique<prosody::ProsodyHarness>(options);
        std::string error;
        ASSERT_TRUE(harness->start(&error)) << error;
        // Set after the start, because the reply carries the harness's client port.
        server.reply("user/info.json",
                     demo::Reply::envelope(200, "", {{"xmpp", {{"ip", "127.0.0.1"}, {"port", harness->clientPort()}, {"serverid", 100086}}}}));
    }
    void TearDown() override {
        if (channel) channel->disconnect();
        if (harness) runUntilComputed();
        if (other) other->disconnect();
        other.reset();
        sender.reset();
        channel.reset();
        // Work left over from the released connections runs while the server is still up.
        runUntilIdle();
        if (harness) harness->stop();
        AppTest::TearDown();
    }

    std::unique_ptr<TestCertificateAuthority> ca;
    std::unique_ptr<prosody::ProsodyHarness> harness;
    std::shared_ptr<prosody::ComponentClient> sender;
    std::shared_ptr<XMPPActionController> channel;
    std::shared_ptr<xmpp::XmppStream> other;
};

TEST_F(PushChannelProsodyTest, AQueuedMessageArrivesAfterSignInAndASecondLoginSignsOut) {
    sender = prosody::ComponentClient::create("push.zarv.local", harness->options().componentSecret);
    sender->connect(harness->componentPort());
    // The user has not signed in yet when the message goes out, so the server has to hold it until
    // the channel connects.
    runUntil([&] { return sender->isReady(); });
    sender->sendMessage("10086@zarv.local", "away-1",
                        R"({"f":1,"c":"你关注的降噪耳机今天补货了","msgid":880001,"tp":1,"uid":123,"touid":10086})");

    int announced = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(RemoteNotificationParser::newMessageNotificationName(123),
                                                                      [&](const fnd::Notification&) { ++announced; });
    storeUser(kUid, kToken);
    channel = AppEnvironment::current().chat();
    channel->changeUser();
    // The announcement is local while the receipt travels back through the server to the
    // component, so both are awaited.
    runUntil([&] { return announced == 1 && sender->received().size() == 1; });
    EXPECT_TRUE(channel->xmppStream()->isAuthenticated());
    EXPECT_TRUE(channel->xmppStream()->isSecure());
    EXPECT_EQ(sender->received()[0].child("received", "urn:xmpp:receipts")->attribute("id"), "away-1");

    // The same account signs in elsewhere: the server ends this stream with a conflict.
    newOverlayTexts();
    other = xmpp::XmppStream::create();
    // This is the channel's full JID, resource included; under another resource the two sessions
    // could coexist.
    other->setMyJID(*xmpp::Jid::make("10086", "zarv.local", "mobile"));
    other->setHostName("127.0.0.1");
    other->setHostPort(harness->clientPort());
    other->setCAFile(ca->certificatePath().string());
    struct SignIn : xmpp::XmppStreamDelegate {
        void xmppStreamDidConnect(xmpp::XmppStream& s) override {
            const std::string t = std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(fnd::RunLoop::main().wallNow().time_since_epoch()).count());
            // The password is the first 20 hex digits of an MD5 over uid, token and time: for t =
            // 1772694000 the input is "10086tok-71772694000". The same t goes along as timeTag, so
            // the server can recompute it.
            s.authenticate(xmpp::PlainAuthentication(fnd::Digest::md5Hex("10086" + std::string(kToken) + t).substr(0, 20),
                                                     {{"version", "1"}, {"timeTag", t}}));
        }
    };
    auto signIn = std::make_shared<SignIn>();
    other->addDelegate(signIn);
    ASSERT_TRUE(other->connect(30));
    int signOuts = 0;
    auto signOut = fnd::NotificationCenter::defaultCenter().addObserver(QAVLoginOutNotification,
                                                                        [&](const fnd::Notification&) { ++signOuts; });
    // The sign-out and the new stream's authentication come over separate connections, so neither
    // implies the other.
    runUntil([&] { return signOuts == 1 && other->isAuthenticated(); });
    EXPECT_NE(QAVLoginUtil::selfToken(), kToken);  // signed out (a visitor may be back already)
    EXPECT_EQ(newOverlayTexts(), (std::vector<std::string>{XMPPActionController::kConflictNotice}));
}

}  // namespace
}  // namespace zarv::test
