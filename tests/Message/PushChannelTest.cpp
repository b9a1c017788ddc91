#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "App/QAVLoginUtil.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/RemoteNotificationParser.h"
#include "Message/XMPPActionController.h"
#include "ScriptedXmppServer.h"
#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/Digest.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

constexpr int64_t kUid = 10086;
constexpr const char* kToken = "tok-7";

class FakeResolver : public xmpp::SrvResolver {
public:
    std::vector<std::string> asked;
    std::vector<Target> answer;
    void resolve(const std::string& name, Completion completion) override {
        asked.push_back(name);
        completion(answer);
    }
};

// The channel against the demo server (launch information, push binding) and a scripted chat
// server on loopback that the launch information names.
class PushChannelTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The demo and the tests add their push component to the senders.
        fnd::Value settings = fnd::Bundle::readPlist(bundleDir() / "AppSettings.plist").mutableCopy();
        settings.set("XMPPPushSenders", fnd::Value::array({"zarv.local", "push.zarv.local"}));
        fnd::Bundle::writePlist(bundleDir() / "AppSettings.plist", settings);
        chat = std::make_unique<ScriptedXmppServer>();
        replyLaunchInfo(100086);
    }
    // The chat store's queue is serial: once a call queued behind the test's store work answers,
    // that work is done. Its completions may queue more (a row refresh announces the notice
    // count), hence a few rounds; nothing of it may outlive the test's run loop.
    void drainChatStore() {
        for (int round = 0; round < 3; ++round) {
            bool drained = false;
            QAVDatabaseUtil::sharedInstance()->loadChatLinkOnly123UnreadMessageCountForUID(0, [&](int32_t) { drained = true; });
            runUntil([&] { return drained; });
            runUntilIdle();
        }
    }
    void TearDown() override {
        channel()->disconnect();
        drainChatStore();
        channel().reset();
        chat.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<XMPPActionController>& channel() {
        if (!channel_) channel_ = XMPPActionController::sharedInstance();
        return channel_;
    }
    void replyLaunchInfo(int64_t serverId) {
        server.reply("user/info.json", demo::Reply::envelope(200, "", {{"tlsig", "sig-1"},
                                                                         {"xmpp", {{"ip", "127.0.0.1"}, {"port", chat->port()}, {"serverid", serverId}}}}));
    }
    void signIn() {
        storeUser(kUid, kToken);
        channel()->changeUser();
        runUntil([&] { return chat->last() && !chat->stanzasNamed("presence").empty(); });
    }
    std::string authFor(const std::string& timeTag) {
        std::string plain;
        plain.push_back('\0');
        plain += std::to_string(kUid);
        plain.push_back('\0');
        plain += fnd::Digest::md5Hex(std::to_string(kUid) + kToken + timeTag).substr(0, 20);
        return "<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN' version='1' timeTag='" + timeTag + "'>" +
               fnd::Crypto::base64(plain) + "</auth>";
    }
    std::string push(const std::string& from, const std::string& body, const std::string& id, const std::string& type = "chat") {
        return "<message from='" + from + "' to='10086@zarv.local/mobile' type='" + type + "' id='" + id + "'><body>" +
               xmpp::XmlElement::escape(body, false) + "</body><request xmlns='urn:xmpp:receipts'/></message>";
    }
    size_t receipts() {
        size_t n = 0;
        for (auto& m : chat->stanzasNamed("message"))
            if (m.child("received", "urn:xmpp:receipts")) ++n;
        return n;
    }

    std::unique_ptr<ScriptedXmppServer> chat;
    std::shared_ptr<XMPPActionController> channel_;
};

TEST_F(PushChannelTest, SignsInWithTheTimeTaggedPasswordThenPresenceThenBinding) {
    fnd::UserDefaults::standard()->setObject("tok-old", "kXMPPStreamPassword");  // left by an older version
    signIn();
    const std::string t = fnd::UserDefaults::standard()->stringForKey("XMPPTimeStamp");
    EXPECT_EQ(t, std::to_string(std::chrono::duration_cast<std::chrono::seconds>(loop().wallNow().time_since_epoch()).count()));
    const std::string sent = chat->last()->received;
    EXPECT_EQ(sent.rfind("<?xml version='1.0'?><stream:stream to='zarv.local' version='1.0' xml:lang='en' xmlns='jabber:client' "
                         "xmlns:stream='http://etherx.jabber.org/streams'>",
                         0),
              0u);
    const size_t auth = sent.find(authFor(t));
    ASSERT_NE(auth, std::string::npos) << sent;
    EXPECT_NE(sent.find("<presence/>", auth), std::string::npos);
    runUntil([&] { return sentCount("user/bindPushInfo.json") == 1; });
    EXPECT_EQ(lastSent("user/bindPushInfo.json")->param("userid"), "100086");
    // The token is never copied out of the keychain; the signature is kept there.
    EXPECT_TRUE(fnd::UserDefaults::standard()->objectForKey("kXMPPStreamPassword").isNil());
    EXPECT_EQ(QAVLoginUtil::imUserSig(), "sig-1");
    EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("kXMPPStreamJID"), "10086@zarv.local/mobile");

    // A new connection, later: a new time tag.
    advance(3s);
    chat->drop();
    runUntil([&] { return chat->connectionCount() == 2 && !chat->stanzasNamed("presence").empty(); });
    const std::string t2 = fnd::UserDefaults::standard()->stringForKey("XMPPTimeStamp");
    EXPECT_EQ(std::stoll(t2), std::stoll(t) + 3);
    EXPECT_NE(chat->last()->received.find(authFor(t2)), std::string::npos);
}

TEST_F(PushChannelTest, NoServerIdNoBindingAndNoTokenNoConnection) {
    replyLaunchInfo(0);
    signIn();
    advance(60s);
    runUntilIdle();
    EXPECT_EQ(sentCount("user/bindPushInfo.json"), 0u);

    channel()->disconnect();
    storeUser(kUid, "");
    channel()->changeUser();
    runUntil([&] { return sentCount("user/info.json") == 2; });
    runUntilIdle();
    EXPECT_EQ(chat->connectionCount(), 1u);
    EXPECT_TRUE(channel()->xmppStream()->isDisconnected());
}

TEST_F(PushChannelTest, ServerSettingsSeedTheDefaultsAndALaunchReplyWithoutThemMeansSrv) {
    storeUser(kUid, kToken);
    auto defaults = fnd::UserDefaults::standard();
    server.reply("user/info.json", demo::Reply::envelope(200, "", {{"r", 1}}));
    server.hold("user/info.json");
    channel()->changeUser();
    runUntil([&] { return server.heldCount("user/info.json") == 1; });
    EXPECT_EQ(defaults->stringForKey("kXMPPStreamHostName"), "chat.zarv.local");
    EXPECT_EQ(defaults->integerForKey("kXMPPStreamHostPort"), 5222);

    auto resolver = std::make_shared<FakeResolver>();
    resolver->answer = {{"127.0.0.1", chat->port(), 0, 0}};
    channel()->xmppStream()->setResolver(resolver);
    server.release("user/info.json");
    runUntil([&] { return !chat->stanzasNamed("presence").empty(); });
    EXPECT_EQ(resolver->asked, (std::vector<std::string>{"_xmpp-client._tcp.zarv.local"}));
    EXPECT_TRUE(defaults->objectForKey("kXMPPStreamHostName").isNil());
    EXPECT_EQ(defaults->integerForKey("kXMPPStreamHostPort"), 0);
    EXPECT_EQ(defaults->integerForKey("kXMPPStreamSeverID"), 0);
}

TEST_F(PushChannelTest, AFailedLaunchInfoRetriesAfterTenSeconds) {
    storeUser(kUid, kToken);
    server.reply("user/info.json", demo::Reply::httpError(500));
    channel()->changeUser();
    runUntil([&] { return sentCount("user/info.json") == 1 && lastSent("user/info.json")->answered; });
    advance(9s);
    runUntilIdle();
    EXPECT_EQ(sentCount("user/info.json"), 1u);
    advance(1s);
    runUntil([&] { return sentCount("user/info.json") == 2; });
    EXPECT_EQ(chat->connectionCount(), 0u);
}

TEST_F(PushChannelTest, AStreamErrorReconnectsAfterFiveSecondsAndAConflictSignsOut) {
    signIn();
    const size_t infos = sentCount("user/info.json");
    chat->send("<stream:error><system-shutdown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>");
    runUntil([&] { return channel()->xmppStream()->isDisconnected(); });
    advance(4s);
    runUntilIdle();
    EXPECT_EQ(chat->connectionCount(), 1u);  // not the reconnection module: the close was expected
    EXPECT_EQ(sentCount("user/info.json"), infos);
    advance(1s);
    runUntil([&] { return chat->connectionCount() == 2 && !chat->stanzasNamed("presence").empty(); });
    EXPECT_EQ(sentCount("user/info.json"), infos + 1);

    // The visitor that comes back has no token here, so it does not connect, and a retry would
    // show as a launch request.
    server.reply("login/visitorLogin.json", demo::Reply::envelope(200, "", {{"user", {{"uid", 100086}}}}));
    newOverlayTexts();
    chat->send("<stream:error><conflict xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>");
    runUntil([&] { return channel()->xmppStream()->isDisconnected(); });
    EXPECT_NE(QAVLoginUtil::selfUid(), kUid);
    EXPECT_TRUE(QAVLoginUtil::selfToken().empty());
    EXPECT_EQ(newOverlayTexts(), (std::vector<std::string>{XMPPActionController::kConflictNotice}));
    // The sign-out restarted the channel: one more launch request, no connection without a token.
    runUntil([&] { return sentCount("user/info.json") == infos + 2 && lastSent("user/info.json")->answered; });
    advance(1500ms);
    runUntilIdle();
    bool showing = false;
    for (auto& view : window()->subviews())
        if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(view); hud && hud->isShowing()) showing = true;
    EXPECT_FALSE(showing);
    advance(60s);
    runUntilIdle();
    EXPECT_EQ(chat->connectionCount(), 2u);
    EXPECT_EQ(sentCount("user/info.json"), infos + 2);
}

TEST_F(PushChannelTest, PushesFromTheSendersAreHandledAndOthersDroppedButAcknowledged) {
    signIn();
    auto& center = fnd::NotificationCenter::defaultCenter();
    int announced = 0;
    auto token = center.addObserver(RemoteNotificationParser::newMessageNotificationName(123),
                                    [&](const fnd::Notification&) { ++announced; });
    const std::string message = R"({"f":1,"c":"你关注的降噪耳机今天补货了","msgid":900001,"ct":1772694000000,"tp":1,"uid":123,"touid":10086})";
    auto& application = ui::Application::shared();
    application.setApplicationIconBadgeNumber(0);
    chat->send(push("push.zarv.local", message, "m1") + push("push.zarv.local", message, "m2") +
               push("zarv.local", R"({"f":2,"nr":3})", "m3", "headline") + push("push.zarv.local", R"({"f":3,"nr":4})", "m4", "normal"));
    runUntil([&] { return announced == 2 && receipts() == 4; });
    EXPECT_EQ(application.applicationIconBadgeNumber(), 4);
    auto centre = MessagePageMainViewController::sharedInstance();
    EXPECT_EQ(centre->tpraise(), 3);
    EXPECT_EQ(centre->tpreply(), 4);
    std::vector<std::shared_ptr<PrivateChatMessageModel>> stored;
    bool loaded = false;
    QAVDatabaseUtil::sharedInstance()->loadPrivateChatMessageForSelfUID(kUid, 123, 0, 20, [&](auto messages) {
        stored = std::move(messages);
        loaded = true;
    });
    runUntil([&] { return loaded; });
    ASSERT_EQ(stored.size(), 1u);  // the second delivery stored nothing new
    EXPECT_EQ(stored[0]->content(), "你关注的降噪耳机今天补货了");

    // Each of these would count (badge, counts, store) were it accepted.
    struct Case {
        const char* what;
        std::string stanza;
    };
    const std::vector<Case> dropped = {
        {"unlisted sender", push("evil.example", R"({"f":2,"nr":99})", "d1")},
        {"a user of the domain", push("123@zarv.local/x", R"({"f":2,"nr":99})", "d2")},
        {"groupchat", push("push.zarv.local", R"({"f":2,"nr":99})", "d3", "groupchat")},
        {"message for another user", push("push.zarv.local", R"({"f":1,"c":"x","msgid":900002,"tp":1,"uid":123,"touid":777})", "d4")},
    };
    for (auto& c : dropped) {
        const size_t before = receipts();
        chat->send(c.stanza);
        runUntil([&] { return receipts() == before + 1; });
        runUntilIdle();
        EXPECT_EQ(application.applicationIconBadgeNumber(), 4) << c.what;
        EXPECT_EQ(centre->tpraise(), 3) << c.what;
        EXPECT_EQ(announced, 2) << c.what;
    }
}

}  // namespace
}  // namespace zarv::test
