#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <set>

#include "Core/AppEnvironment.h"
#include "App/AppShell.h"
#include "App/MainTabBarViewController.h"
#include "AppTest.h"
#include "Core/QAVLoginUtil.h"
#include "Message/ChatLinkViewController.h"
#include "Message/MessagePageMainViewController.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/RemoteNotificationParser.h"
#include "Message/XMPPActionController.h"
#include "ScriptedXmppServer.h"
#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/Digest.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "foundation/LogCapture.h"
#include "../net/TestCertificates.h"

namespace zarv::test {
namespace {

constexpr int64_t kPushUid = 10086;
constexpr const char* kPushToken = "tok-7";

// Whether the message centre's counter row titled title shows count, as a person opening the
// centre reads it.
::testing::AssertionResult centreRowShows(const std::string& title, const std::string& count) {
    return rowShows(AppShell::messageCentre()->view(), title, count);
}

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
        // The chat server's certificate comes from a test authority that the app trusts.
        std::filesystem::create_directories(tempDir() / "ca");
        ca = std::make_unique<TestCertificateAuthority>(tempDir() / "ca");
        const auto files = ca->issueServer("zarv.local", "DNS:zarv.local");
        settings.set("XMPPCAFile", ca->certificatePath().string());
        fnd::Bundle::writePlist(bundleDir() / "AppSettings.plist", settings);
        chat = std::make_unique<ScriptedXmppServer>();
        chat->setTls(files.certificate.string(), files.privateKey.string());
        replyLaunchInfo(100086);
    }
    void TearDown() override {
        channel()->disconnect();
        runUntilComputed();
        channel().reset();
        chat.reset();
        AppTest::TearDown();
    }
    // The channel, its retries' waits without jitter (each the wait its schedule names).
    std::shared_ptr<XMPPActionController>& channel() {
        if (!channel_) {
            channel_ = AppEnvironment::current().chat();
            channel_->xmppReconnect()->setRandom([] { return 0.0; });
        }
        return channel_;
    }
    // Connections the chat server took a sign-in on.
    size_t chatSignIns() const {
        size_t count = 0;
        for (const auto& connection : chat->connections())
            for (const auto& stanza : connection->stanzas) count += stanza.name() == "auth";
        return count;
    }
    void replyLaunchInfo(int64_t serverId) {
        server.reply("user/info.json", demo::Reply::envelope(200, "", {{"tlsig", "sig-1"},
                                                                         {"xmpp", {{"ip", "127.0.0.1"}, {"port", chat->port()}, {"serverid", serverId}}}}));
    }
    void signIn() {
        storeUser(kPushUid, kPushToken);
        channel()->changeUser();
        runUntil([&] { return chat->last() && !chat->stanzasNamed("presence").empty(); });
    }
    std::string authFor(const std::string& timeTag) {
        std::string plain;
        plain.push_back('\0');
        plain += std::to_string(kPushUid);
        plain.push_back('\0');
        plain += fnd::Digest::md5Hex(std::to_string(kPushUid) + kPushToken + timeTag).substr(0, 20);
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

    std::unique_ptr<TestCertificateAuthority> ca;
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
    EXPECT_TRUE(chat->last()->secured);
    EXPECT_TRUE(channel()->xmppStream()->isSecure());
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

// The password and the time tag never cross a connection without TLS: a server that offers no
// STARTTLS sees the stream end before anything of the sign-in, again at each retry of the
// channel's reconnection (at once, 30 s later, 60 s after that), until it offers TLS.
TEST_F(PushChannelTest, AServerOfferingNoTlsNeverReceivesTheCredentials) {
    chat->setOfferStartTls(false);
    fnd::LogCapture log;
    storeUser(kPushUid, kPushToken);
    channel()->changeUser();
    runUntil([&] { return chat->connectionCount() == 2 && channel()->xmppStream()->isDisconnected(); });
    advance(30s);
    runUntil([&] { return chat->connectionCount() == 3 && channel()->xmppStream()->isDisconnected(); });
    for (const auto& connection : chat->connections()) {
        EXPECT_EQ(connection->received.find("<auth"), std::string::npos);
        EXPECT_EQ(connection->received.find("<presence"), std::string::npos);
    }
    EXPECT_TRUE(fnd::UserDefaults::standard()->objectForKey("XMPPTimeStamp").isNil());
    EXPECT_TRUE(log.contains("The server offers no STARTTLS; TLS is required before signing in"));

    chat->setOfferStartTls(true);
    advance(59s);
    runUntilIdle();
    EXPECT_EQ(chat->connectionCount(), 3u);
    advance(1s);
    runUntil([&] { return !chat->stanzasNamed("presence").empty(); });
    EXPECT_TRUE(chat->last()->secured);
    EXPECT_NE(chat->last()->received.find("<auth"), std::string::npos);
}

// A delivery receipt tells the server the message is safe with the app: it goes out only once the
// message's transaction has committed, and the icon badge counts the message then. The store is
// kept busy while the message arrives; a ping after it shows what the app had written by then.
TEST_F(PushChannelTest, AReceiptGoesOutOnlyOnceItsMessageIsStored) {
    signIn();
    auto& application = ui::Application::shared();
    const size_t notices = application.scheduledLocalNotifications().size();
    std::promise<void> go;
    std::shared_future<void> busy = go.get_future().share();
    AppEnvironment::current().chatStore()->databaseMessageQueue()->async([busy] { busy.wait(); });
    auto pinged = [&](const std::string& id) {
        for (auto& iq : chat->stanzasNamed("iq"))
            if (iq.attribute("id") == id && iq.attribute("type") == "result") return true;
        return false;
    };
    const std::string message = R"({"f":1,"c":"到货了","msgid":900010,"ct":1772694000000,"tp":1,"uid":123,"touid":10086})";
    chat->send(push("push.zarv.local", message, "m1") + "<iq type='get' id='p1' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>");
    runUntil([&] { return pinged("p1"); });
    runUntilIdle();
    EXPECT_EQ(application.scheduledLocalNotifications().size(), notices + 1);  // handled, on its way to the store
    chat->send("<iq type='get' id='p2' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>");
    runUntil([&] { return pinged("p2"); });
    EXPECT_EQ(receipts(), 0u);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);

    go.set_value();
    runUntil([&] { return receipts() == 1; });
    EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
    auto rows = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                    ->query("SELECT content FROM PrivateMessageTable WHERE messageId = 900010");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].get("content").stringValue(), "到货了");
}

// A store that cannot keep messages acknowledges none of them; what carries no message is
// acknowledged all the same.
TEST_F(PushChannelTest, MessagesTheStoreCannotKeepAreNotAcknowledged) {
    // A folder where the file should be: the store cannot open it.
    std::filesystem::create_directories(QAVDatabaseUtil::dbFilePath() / "x");
    ASSERT_FALSE(AppEnvironment::current().chatStore()->isOpen());
    signIn();
    chat->send(push("push.zarv.local", R"({"f":1,"c":"x","msgid":900011,"tp":1,"uid":123,"touid":10086})", "m1") +
               push("push.zarv.local", R"({"f":2,"nr":3})", "m2") +
               "<iq type='get' id='p1' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>");
    runUntil([&] { return receipts() == 1; });
    runUntilIdle();
    chat->send("<iq type='get' id='p2' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>");
    runUntil([&] {
        for (auto& iq : chat->stanzasNamed("iq"))
            if (iq.attribute("id") == "p2") return true;
        return false;
    });
    ASSERT_EQ(receipts(), 1u);
    for (auto& m : chat->stanzasNamed("message")) {
        if (auto r = m.child("received", "urn:xmpp:receipts")) {
            EXPECT_EQ(r->attribute("id"), "m2");
        }
    }
}

// A record the server pushes, and what the user sees of it: the messages it stores, its
// conversation row, what it adds to the message centre's total and what the conversation list shows
// of it.
struct SentAgain {
    std::string name;
    std::string payload;
    size_t messages;
    int64_t linkToId;
    int32_t counted;
    // Empty: the list shows no row of it.
    std::string listed;
};
void PrintTo(const SentAgain& c, std::ostream* out) { *out << c.name; }

class SentAgainTest : public PushChannelTest, public ::testing::WithParamInterface<SentAgain> {};

// The connection drops while a record is being stored, so its receipt never reaches the server;
// the app goes to the background, and after the reconnect the server sends the record again (and
// the server's list of waiting messages still names it when the app comes back). The copy sent
// again is acknowledged, the store keeps one row of it, and every count the user sees (the icon
// badge in the background, the conversation rows, the message centre) counts it once.
TEST_P(SentAgainTest, AfterAnUnacknowledgedStoreItIsStoredAndCountedOnce) {
    const SentAgain& c = GetParam();
    storeUser(kPushUid, kPushToken);
    markFirstRunDone();
    launch();
    passSplash();
    runUntil([&] { return !chat->stanzasNamed("presence").empty(); });
    runUntilAnswered();
    runUntilComputed();
    const auto pinged = [&](const std::string& id) {
        for (auto& iq : chat->stanzasNamed("iq"))
            if (iq.attribute("id") == id && iq.attribute("type") == "result") return true;
        return false;
    };
    // Whether a receipt of the message reached the server, on any connection.
    const auto acknowledged = [&](const std::string& id) {
        for (auto& connection : chat->connections())
            for (auto& m : connection->stanzas)
                if (auto r = m.child("received", "urn:xmpp:receipts"); r && r->attribute("id") == id) return true;
        return false;
    };
    const auto messages = [&] {
        return fnd::SqliteDatabase::openReadOnly(QAVDatabaseUtil::dbFilePath())->query("SELECT messageId FROM PrivateMessageTable").size();
    };
    // The unread count of each conversation row of the record.
    const auto unreadOfRows = [&] {
        std::vector<int64_t> unread;
        for (const auto& row : fnd::SqliteDatabase::openReadOnly(QAVDatabaseUtil::dbFilePath())
                                   ->query("SELECT unread FROM ChatLinkTable WHERE linkToId = ?", {c.linkToId}))
            unread.push_back(row.get("unread").intValue());
        return unread;
    };
    auto centre = AppShell::messageCentre();
    const int32_t before = centre->showUnReadNumber();

    // The store is busy while the record arrives; the connection drops before its receipt goes,
    // and the channel connects again at once.
    std::promise<void> go;
    std::shared_future<void> busy = go.get_future().share();
    AppEnvironment::current().chatStore()->databaseMessageQueue()->async([busy] { busy.wait(); });
    chat->send(push("push.zarv.local", c.payload, "m1") + "<iq type='get' id='p1' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>");
    runUntil([&] { return pinged("p1"); });
    runUntilIdle();
    chat->drop();
    runUntil([&] { return !chat->connections()[0]->open; });
    go.set_value();
    runUntil([&] { return chat->connectionCount() == 2 && !chat->stanzasNamed("presence").empty(); });
    runUntilComputed();
    // Stored once its connection had ended, the record is acknowledged on neither connection (a
    // receipt sent into the new one would break its sign-in).
    EXPECT_FALSE(acknowledged("m1"));
    ASSERT_EQ(messages(), c.messages);
    if (c.counted > 0) runUntil([&] { return centreRowShows("我的通知", std::to_string(c.counted)); });
    EXPECT_EQ(unreadOfRows(), std::vector<int64_t>{1});
    EXPECT_EQ(centre->showUnReadNumber(), before + c.counted);

    // In the background the icon badge is the count the user sees.
    auto& application = ui::Application::shared();
    app().simulateResignActive();
    app().simulateEnterBackground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), before + c.counted);

    chat->send(push("push.zarv.local", c.payload, "r1"));
    runUntil([&] { return acknowledged("r1"); });
    runUntilComputed();
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(application.applicationIconBadgeNumber(), before + c.counted);
    EXPECT_EQ(unreadOfRows(), std::vector<int64_t>{1});

    // Back in the app, the server's waiting messages repeat it: pulled again, it stays one.
    server.reply("ptpmsg/getOfflineMessage.json", demo::Reply::envelope(200, "", {{"ptpmsgtotal", 1}}));
    server.reply("ptpmsg/getMsg.json",
                 demo::Reply::envelope(200, "", {{"datas", nlohmann::json::array({nlohmann::json::parse(c.payload)})}, {"total", 0}}));
    app().simulateEnterForeground();
    app().simulateBecomeActive();
    auto list = std::make_shared<ChatLinkViewController>();
    auto nav = tabBar()->navigationController();
    nav->pushViewController(list, false);
    finishAnimations();
    runUntil([&] { return sentCount("ptpmsg/getMsg.json") == 1; });
    runUntilAnswered();
    runUntilComputed();
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(unreadOfRows(), std::vector<int64_t>{1});
    if (!c.listed.empty()) {
        EXPECT_TRUE(rowShows(list->view(), c.listed, "1"));
    }
    if (c.counted > 0) {
        EXPECT_TRUE(centreRowShows("我的通知", std::to_string(c.counted)));
    }
    EXPECT_EQ(centre->showUnReadNumber(), before + c.counted);
    nav->popToRootViewController(false);
    finishAnimations();
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, SentAgainTest,
    ::testing::ValuesIn(std::vector<SentAgain>{
        {"TextMessage", R"({"f":1,"c":"你关注的降噪耳机今天补货了","msgid":900020,"ct":1772694000000,"tp":1,"uid":123,"touid":10086})", 1,
         kNoticeChatUID, 1, "你关注的降噪耳机今天补货了"},
        {"CardList",
         R"({"f":1,"c":"本周好物推荐","exc":"[{\"pic\":\"pic/act/lamp-sale.png\",\"title\":\"黄铜台灯 复古款 限时直降\",\"type\":6,\"info\":3110}]",)"
         R"("msgid":900021,"ct":1772694000000,"tp":5,"uid":123,"touid":10086})",
         1, kNoticeChatUID, 1, "本周好物推荐"},
        // Stores no message but the owner's "创建群组" row, which neither the list nor the centre counts.
        {"GroupCreated", R"({"f":1,"c":"你创建了群组 耳机发烧友","msgid":900022,"ct":1772694000000,"tp":4,"uid":2046,"touid":10086})", 0,
         5, 0, ""},
    }),
    [](const ::testing::TestParamInfo<SentAgain>& info) { return info.param.name; });

// A receipt answers its message on the connection the message came on. One stored after that
// connection ended stays unanswered on the next (where it would come before the sign-in, which a
// server answers by ending the stream); the server sends the message again there, and that copy is
// answered. The next connection's first sign-in is refused, so that it is connected and not signed
// in while the store finishes; signing in again afterwards writes after anything sent before.
TEST_F(PushChannelTest, AReceiptNeverGoesIntoALaterConnection) {
    signIn();
    fnd::LogCapture log;
    std::promise<void> go;
    std::shared_future<void> busy = go.get_future().share();
    AppEnvironment::current().chatStore()->databaseMessageQueue()->async([busy] { busy.wait(); });
    const auto pinged = [&] {
        for (auto& iq : chat->stanzasNamed("iq"))
            if (iq.attribute("id") == "p1" && iq.attribute("type") == "result") return true;
        return false;
    };
    const auto receiptsOf = [&](const ScriptedXmppServer::Connection& connection) {
        std::vector<std::string> ids;
        for (auto& m : connection.stanzas)
            if (auto r = m.child("received", "urn:xmpp:receipts")) ids.push_back(r->attribute("id"));
        return ids;
    };
    const std::string message = R"({"f":1,"c":"到货了","msgid":900030,"ct":1772694000000,"tp":1,"uid":123,"touid":10086})";
    chat->send(push("push.zarv.local", message, "m1") + "<iq type='get' id='p1' from='zarv.local'><ping xmlns='urn:xmpp:ping'/></iq>");
    runUntil(pinged);
    runUntilIdle();
    chat->setAcceptAuth(false);
    chat->drop();
    runUntil([&] { return chat->connectionCount() == 2 && log.contains("didNotAuthenticate"); });
    go.set_value();
    runUntilComputed();
    chat->setAcceptAuth(true);
    channel()->login();
    runUntil([&] { return !chat->stanzasNamed("presence").empty(); });
    EXPECT_EQ(chat->stanzasNamed("auth").size(), 2u);
    EXPECT_TRUE(receiptsOf(*chat->connections()[0]).empty());
    EXPECT_TRUE(receiptsOf(*chat->connections()[1]).empty());

    chat->send(push("push.zarv.local", message, "m1"));
    runUntil([&] { return receipts() == 1; });
    EXPECT_EQ(receiptsOf(*chat->connections()[1]), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query("SELECT messageId FROM PrivateMessageTable").size(), 1u);
}

// The channel in a process of its own is killed while a burst of pushes arrives: every message
// whose receipt reached the server is in the chat store afterwards.
TEST_F(PushChannelTest, AKillDuringABurstLosesNoAcknowledgedMessage) {
    constexpr int kPushes = 20000;
    constexpr size_t kKillAfter = 2000;
    // Everything the child needs is made before the fork: other threads of this process run.
    const std::string home = fnd::Sandbox::home().string(), bundle = bundleDir().string(), uid = std::to_string(kPushUid);
    server.addSession(kPushToken, kPushUid);  // the child's user, as after a sign-in
    pid_t child = fork();
    if (child == 0) {
        execl(PUSH_BURST_CHILD, PUSH_BURST_CHILD, home.c_str(), bundle.c_str(), uid.c_str(), kPushToken, static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    runUntil([&] { return chat->last() && !chat->stanzasNamed("presence").empty(); }, std::chrono::seconds(20));

    for (int from = 0; from < kPushes; from += 250) {
        std::string bytes;
        for (int i = from; i < from + 250; ++i)
            bytes += push("push.zarv.local",
                          R"({"f":1,"c":"第)" + std::to_string(i) + R"(条","msgid":)" + std::to_string(1000000 + i) +
                              R"(,"ct":1772694000000,"tp":1,"uid":123,"touid":10086})",
                          "b" + std::to_string(i));
        chat->send(bytes);
    }
    runUntil([&] { return receipts() >= kKillAfter; }, std::chrono::seconds(30));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    reaper.pid = -1;
    // What the process wrote before it died still arrives.
    runUntil([&] { return !chat->last()->open; });

    std::set<int64_t> acknowledged;
    for (auto& m : chat->stanzasNamed("message"))
        if (auto r = m.child("received", "urn:xmpp:receipts")) acknowledged.insert(1000000 + std::stoll(r->attribute("id").substr(1)));
    std::set<int64_t> stored;
    for (auto& row : fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query("SELECT messageId FROM PrivateMessageTable"))
        stored.insert(row.get("messageId").intValue());
    EXPECT_GE(acknowledged.size(), kKillAfter);
    EXPECT_LT(acknowledged.size(), static_cast<size_t>(kPushes)) << "the burst was over before the kill";
    std::vector<int64_t> lost;
    std::set_difference(acknowledged.begin(), acknowledged.end(), stored.begin(), stored.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << lost.size() << " acknowledged messages are not stored, the first " << lost.front();
}

TEST_F(PushChannelTest, NoServerIdNoBindingAndNoTokenNoConnection) {
    replyLaunchInfo(0);
    signIn();
    advance(60s);
    runUntilIdle();
    EXPECT_EQ(sentCount("user/bindPushInfo.json"), 0u);

    channel()->disconnect();
    storeUser(kPushUid, "");
    channel()->changeUser();
    runUntil([&] { return sentCount("user/info.json") == 2; });
    runUntilIdle();
    EXPECT_EQ(chat->connectionCount(), 1u);
    EXPECT_TRUE(channel()->xmppStream()->isDisconnected());
}

TEST_F(PushChannelTest, ServerSettingsSeedTheDefaultsAndALaunchReplyWithoutThemMeansSrv) {
    storeUser(kPushUid, kPushToken);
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
    storeUser(kPushUid, kPushToken);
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

// The launch and the app becoming active each ask the channel to connect, before either's launch
// information has come; later an ask arrives while the stream is connecting. Each time the connect
// under way serves the second ask: one launch request, one connection, no refused connect.
TEST_F(PushChannelTest, AnAskWhileTheChannelConnectsJoinsTheConnectUnderWay) {
    storeUser(kPushUid, kPushToken);
    fnd::LogCapture log;
    launch();
    runUntil([&] { return !chat->stanzasNamed("presence").empty(); });
    runUntilIdle();
    EXPECT_EQ(sentCount("user/info.json"), 1u);
    EXPECT_EQ(chat->connectionCount(), 1u);
    EXPECT_FALSE(log.contains("Attempting to connect")) << "a second connect was started while the first was under way";

    // The server takes the next connection and says nothing: the stream stays connecting.
    channel()->disconnect();
    chat->setSilent(true);
    channel()->changeUser();
    runUntil([&] { return chat->connectionCount() == 2; });
    ASSERT_TRUE(channel()->xmppStream()->isConnecting());
    app().simulateResignActive();
    app().simulateBecomeActive();
    runUntilIdle();
    EXPECT_EQ(sentCount("user/info.json"), 2u);
    EXPECT_EQ(chat->connectionCount(), 2u);
    EXPECT_TRUE(channel()->xmppStream()->isConnecting());
}

// Back in the foreground the channel signs in once at most: a stream still signed in for the user
// serves on (no second connection dropping it right after it signed in); one that ended while the
// app was away connects once more.
TEST_F(PushChannelTest, ReturningToTheForegroundConnectsOnce) {
    storeUser(kPushUid, kPushToken);
    launch();
    runUntil([&] { return !chat->stanzasNamed("presence").empty(); });
    runUntilIdle();
    ASSERT_EQ(chat->connectionCount(), 1u);
    const auto signIns = [&] {
        size_t count = 0;
        for (const auto& connection : chat->connections())
            for (const auto& stanza : connection->stanzas) count += stanza.name() == "auth";
        return count;
    };
    // Whatever a second connect would take (a launch answer, the reconnection's timer) has its time.
    const auto settled = [&] {
        advance(60s);
        runUntilAnswered();
        runUntilIdle();
    };

    app().simulateEnterBackground();
    app().simulateBecomeActive();
    settled();
    EXPECT_EQ(chat->connectionCount(), 1u);
    EXPECT_EQ(signIns(), 1u);
    EXPECT_TRUE(chat->connections()[0]->open);
    EXPECT_TRUE(channel()->xmppStream()->isAuthenticated());

    app().simulateEnterBackground();
    channel()->disconnect();
    runUntil([&] { return channel()->xmppStream()->isDisconnected(); });
    app().simulateBecomeActive();
    runUntil([&] { return chat->connectionCount() == 2 && !chat->stanzasNamed("presence").empty(); });
    settled();
    EXPECT_EQ(chat->connectionCount(), 2u);
    EXPECT_EQ(signIns(), 2u);
    EXPECT_TRUE(channel()->xmppStream()->isAuthenticated());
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
    EXPECT_NE(QAVLoginUtil::selfUid(), kPushUid);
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

// A chat server that ends every session as soon as it is signed in meets longer and longer waits,
// not a sign-in a turn. After a session that lasted a minute, a lost connection is signed in again
// at once, then after 30 s, doubling up to five minutes; a stream error after 5 s, doubling from
// 10 s. (Here without jitter.) Forty seconds of either see three or four sign-ins.
TEST_F(PushChannelTest, AServerThatEndsEverySessionAtOnceMeetsLongerWaits) {
    using After = ScriptedXmppServer::AfterSignIn;
    struct Case {
        const char* name;
        After after;
        std::vector<int> waits;  // seconds before each sign-in after the session that lasted
    };
    const Case cases[] = {
        {"the connection is dropped", After::Drop, {0, 30, 60, 120, 240, 300, 300}},
        {"the stream ends with an error", After::StreamError, {5, 10, 20, 40, 80, 160, 300, 300}},
    };
    storeUser(kPushUid, kPushToken);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chat->setAfterSignIn(After::Keep);
        channel()->changeUser();
        runUntil([&] { return channel()->xmppStream()->isAuthenticated() && !chat->stanzasNamed("presence").empty(); });
        advance(60s);
        chat->setAfterSignIn(c.after);
        if (c.after == After::Drop)
            chat->drop();
        else
            chat->send("<stream:error><system-shutdown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>");
        for (size_t i = 0; i < c.waits.size(); ++i) {
            const int wait = c.waits[i];
            SCOPED_TRACE(wait);
            // The session before has ended on the app's side too (unless its retry is under way).
            runUntil([&] { return channel()->xmppStream()->isDisconnected() || wait == 0; });
            const size_t before = chatSignIns();
            if (wait > 0) {
                advance(std::chrono::seconds(wait) - 1s);
                runUntilIdle();
                EXPECT_EQ(chatSignIns(), before) << "signed in before " << wait << " s";
                advance(1s);
            }
            runUntil([&] { return chatSignIns() == before + 1 && !chat->last()->open; });
        }
    }
}

// After a close the app asked for, the channel stays closed; started by hand, the reconnection
// module connects again and signs in.
TEST_F(PushChannelTest, AReconnectByHandConnectsAgainAfterAnExpectedClose) {
    signIn();
    channel()->disconnect();
    runUntil([&] { return channel()->xmppStream()->isDisconnected(); });
    advance(60s);
    runUntilIdle();
    EXPECT_EQ(chat->connectionCount(), 1u);
    EXPECT_FALSE(channel()->xmppReconnect()->isReconnecting());
    channel()->mannulReconnect();
    EXPECT_TRUE(channel()->xmppReconnect()->isReconnecting());
    runUntil([&] { return chat->connectionCount() == 2 && !chat->stanzasNamed("presence").empty(); });
    EXPECT_TRUE(channel()->isConnected());
    EXPECT_FALSE(channel()->xmppReconnect()->isReconnecting());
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
    // The message delivered twice counts once, beside the likes and the replies.
    EXPECT_EQ(application.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(centreRowShows("收到的赞", "3"));
    EXPECT_TRUE(centreRowShows("回复我的", "4"));
    // The chat store's messages and conversation rows (their message and unread count; the
    // peer's nick and avatar come in later), as the file holds them.
    const auto readRows = [&] {
        auto db = fnd::SqliteDatabase::openReadOnly(QAVDatabaseUtil::dbFilePath());
        std::vector<std::string> rows;
        for (const char* query : {"SELECT * FROM PrivateMessageTable",
                                  "SELECT meUID_LinkToId, messageId, content, unread FROM ChatLinkTable"})
            for (const auto& row : db->query(query)) rows.push_back(row.toJSON());
        return rows;
    };
    const auto storeRows = [&] {
        runUntilComputed();
        return readRows();
    };
    // The conversation row is written a few steps after its message: the snapshot waits for both.
    runUntil([&] { return readRows().size() == 2; });
    const auto rows = storeRows();
    std::vector<std::shared_ptr<PrivateChatMessageModel>> stored;
    bool loaded = false;
    AppEnvironment::current().chatStore()->loadPrivateChatMessageForSelfUID(kPushUid, 123, 0, 20, [&](auto messages) {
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
        {"message of an unknown kind", push("push.zarv.local", R"({"f":1,"c":"x","msgid":900003,"tp":99,"uid":123,"touid":10086})", "d5")},
        {"message of no kind", push("push.zarv.local", R"({"f":1,"msgid":-1,"uid":123,"touid":10086})", "d6")},
    };
    for (auto& c : dropped) {
        const size_t before = receipts();
        chat->send(c.stanza);
        runUntil([&] { return receipts() == before + 1; });
        // What the push would have started in the store has run before the checks.
        runUntilComputed();
        EXPECT_EQ(application.applicationIconBadgeNumber(), 3) << c.what;
        EXPECT_TRUE(centreRowShows("收到的赞", "3")) << c.what;
        EXPECT_EQ(announced, 2) << c.what;
        EXPECT_EQ(storeRows(), rows) << c.what;
    }

    // A push of a kind this version does not know is told as a new message, and stored nowhere.
    const size_t before = receipts();
    chat->send(push("push.zarv.local", R"({"f":99,"c":"x","msgid":900004,"tp":1,"uid":123,"touid":10086})", "u1"));
    runUntil([&] { return receipts() == before + 1; });
    EXPECT_EQ(storeRows(), rows);
    EXPECT_EQ(announced, 2);
}

}  // namespace
}  // namespace zarv::test
