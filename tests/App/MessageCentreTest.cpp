#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "Core/AppEnvironment.h"
#include "App/AppRoutes.h"
#include "App/AppShell.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVNetworkUtil.h"
#include "AppTest.h"
#include "Message/MessageInfoOperation.h"
#include "Message/MessagePageMainViewController.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/QAVSoundPlayManager.h"
#include "Message/RemoteNotificationParser.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;

// Whether the message centre's counter row titled title shows count, as a person opening the
// centre reads it.
::testing::AssertionResult centreRowShows(const std::string& title, const std::string& count) {
    return rowShows(AppShell::messageCentre()->view(), title, count);
}

// A second connection to the chat file, as another process would have: it seeds rows and reads
// what the store wrote.
class ChatFile {
public:
    ChatFile() : db_(fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())) {}
    void message(int64_t id, int local) {
        ASSERT_TRUE(db_->execute("INSERT INTO PrivateMessageTable (messageId, fromUserId, toUserId, local) VALUES (?,?,?,?)",
                                 {id, 7, 8, local}))
            << db_->lastError();
    }
    void link(int64_t me, int64_t to, int unread, int local) {
        ASSERT_TRUE(db_->execute(
            "INSERT INTO ChatLinkTable (meUID, linkToId, unread, local, meUID_LinkToId) VALUES (?,?,?,?,?)",
            {me, to, unread, local, std::to_string(me) + "_" + std::to_string(to)}))
            << db_->lastError();
    }
    std::vector<int64_t> locals(const std::string& table) {
        std::vector<int64_t> out;
        for (auto& row : db_->query("SELECT local FROM " + table + " ORDER BY rowid")) out.push_back(row.get("local").intValue());
        return out;
    }
    bool hasTable(const std::string& table) { return db_->tableExists(table); }

private:
    std::unique_ptr<fnd::SqliteDatabase> db_;
};

class ChatStoreTest : public ZarvTest {};

TEST_F(ChatStoreTest, OpensTheChatFileUnderDocumentsWithItsTables) {
    auto store = AppEnvironment::current().chatStore();
    ASSERT_TRUE(store->isOpen());
    EXPECT_TRUE(std::filesystem::exists(fnd::Sandbox::documents() / "database" / "QAV_ZarV_ChatMessageAbout.db"));
    ChatFile file;
    for (const char* table : {"PrivateMessageTable", "ChatLinkTable", "PrivateUserTable"}) EXPECT_TRUE(file.hasTable(table)) << table;
}

TEST_F(ChatStoreTest, FileThatIsNoDatabaseIsSetAsideAndAnEmptyStoreTakesItsPlace) {
    const auto path = QAVDatabaseUtil::dbFilePath();
    const std::string garbage = "this is no database, only text that a crash left behind";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(path, garbage));

    auto store = AppEnvironment::current().chatStore();
    ASSERT_TRUE(store->isOpen());
    EXPECT_EQ(fnd::Files::readFile(path.string() + ".corrupt-1"), garbage);

    // The new store works: a message written beside it is marked by the store.
    ChatFile file;
    file.message(1, 1);
    std::optional<std::optional<std::string>> got;
    store->upDateSendingToFailedForTableName(ChatTable::PrivateMessageTable, [&](const auto& e) { got = e; });
    runUntil([&] { return got.has_value(); });
    EXPECT_EQ(*got, std::optional<std::string>());
    EXPECT_THAT(file.locals("PrivateMessageTable"), ElementsAre(9));

    // The next launch opens it as it is.
    fnd::ProcessState::reset();
    EXPECT_TRUE(AppEnvironment::current().chatStore()->isOpen());
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-2"));
    EXPECT_THAT(file.locals("PrivateMessageTable"), ElementsAre(9));
}

TEST_F(ChatStoreTest, NoticeCountSumsOnlyTheOwnersNoticeRows) {
    auto store = AppEnvironment::current().chatStore();
    std::optional<int32_t> count;
    store->loadChatLinkOnly123UnreadMessageCountForUID(7, [&](int32_t n) { count = n; });
    runUntil([&] { return count.has_value(); });
    EXPECT_EQ(*count, 0) << "no rows";

    ChatFile file;
    file.link(7, 123, 4, 0);
    file.link(7, 8, 5, 0);    // a private chat: not counted
    file.link(9, 123, 6, 0);  // another account's notices
    count.reset();
    store->loadChatLinkOnly123UnreadMessageCountForUID(7, [&](int32_t n) { count = n; });
    runUntil([&] { return count.has_value(); });
    EXPECT_EQ(*count, 4);
}

class MessageCentreTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        observer_ = fnd::NotificationCenter::defaultCenter().addObserver(
            kMessagePageUnReadCountChange, [this](const fnd::Notification& n) {
                totals.push_back(n.object.isDictionary() ? n.object.get("unReadCount").intValue() : -1);
            });
    }
    std::vector<int64_t> totals;

private:
    fnd::ObserverToken observer_;
};

TEST_F(MessageCentreTest, EachAnswerAnnouncesTheNewTotal) {
    storeUser(7);
    {
        AppEnvironment::current().chatStore();
        ChatFile file;
        file.link(7, 123, 4, 0);
    }
    server.reply("msg/home.json", Reply::envelope(200, "", {{"tpraise", 2}, {"tpreply", 3}, {"pmsg", 1}, {"zdnew", 0}}));
    auto centre = AppShell::messageCentre();
    EXPECT_EQ(centre, AppShell::messageCentre());
    centre->loadUnReadCount();
    runUntil([&] { return totals.size() == 2; });
    runUntilIdle();
    ASSERT_EQ(totals.size(), 2u);
    // The two answers come in either order; the last post carries the whole sum.
    EXPECT_TRUE(totals[0] == 4 || totals[0] == 6) << totals[0];
    EXPECT_EQ(totals[1], 10);
    EXPECT_TRUE(centreRowShows("回复我的", "3"));
    EXPECT_TRUE(centreRowShows("收到的赞", "2"));

    auto request = server.lastRequest("msg/home.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->param("start"), "0");
    EXPECT_EQ(request->param("size"), "20");
    EXPECT_EQ(request->param("f"), "0");
}

// The app's one centre is the shell's for a run of the app: a page's unread badge asks it for its
// counts once there is one, and makes none; a new run (the process state's reset) starts without
// it, so that a bar of the later run calls into no centre of the earlier one.
TEST_F(MessageCentreTest, TheShellsCentreIsAskedByTheBadgesAndGoesWithTheRun) {
    storeUser(7);
    const auto badgeAsks = [&] {
        auto page = std::make_shared<QAVBaseViewController>();
        page->view();
        page->headNavigationView()->setupHintView();
        runUntilIdle();
    };
    badgeAsks();
    EXPECT_FALSE(AppShell::existingMessageCentre());
    EXPECT_EQ(sentCount("msg/home.json"), 0u);

    std::weak_ptr<MessagePageMainViewController> first = AppShell::messageCentre();
    badgeAsks();
    EXPECT_EQ(sentCount("msg/home.json"), 1u);

    fnd::ProcessState::reset();
    AppRoutes::fill();
    EXPECT_TRUE(first.expired());
    badgeAsks();
    EXPECT_FALSE(AppShell::existingMessageCentre());
    EXPECT_EQ(sentCount("msg/home.json"), 1u);
}

TEST_F(MessageCentreTest, AFailedServerRequestAnnouncesNothing) {
    storeUser(7);
    server.reply("msg/home.json", Reply::httpError(500));
    AppShell::messageCentre()->loadUnReadCount();
    // The transport failure shows its overlay; only the chat store's answer was announced.
    std::vector<std::string> overlays;
    runUntil([&] {
        for (auto& t : newOverlayTexts()) overlays.push_back(t);
        return !overlays.empty() && totals.size() == 1;
    });
    runUntilIdle();
    EXPECT_THAT(totals, ElementsAre(0));
}

// A count newer than the last answer (a push's) stays through a request the server leaves
// unanswered: the cached copy of the earlier answer does not replace it.
TEST_F(MessageCentreTest, ACachedCopyDoesNotTakeBackANewerCount) {
    storeUser(7);
    server.reply("msg/home.json", Reply::envelope(200, "", {{"tpraise", 2}, {"tpreply", 3}, {"pmsg", 1}, {"zdnew", 0}}));
    auto centre = AppShell::messageCentre();
    centre->loadUnReadCount();
    runUntil([&] { return centreRowShows("收到的赞", "2"); });
    waitForCacheWrites();
    RemoteNotificationParser::parseRemoteNotification(AppEnvironment::current(), fnd::Value::fromJSON(R"({"f":2,"nr":5})"));
    EXPECT_TRUE(centreRowShows("收到的赞", "5"));

    server.reply("msg/home.json", Reply::httpError(500));
    centre->loadUnReadCount();
    runUntil([&] { return sentCount("msg/home.json") == 2; });
    runUntilAnswered();
    EXPECT_TRUE(centreRowShows("收到的赞", "5"));
    EXPECT_TRUE(centreRowShows("回复我的", "3"));
}

// Reloads overlap (the centre appearing, a pull, a sign-in): the counts are the latest reload's,
// and an earlier one's answer that lands after it changes nothing.
TEST_F(MessageCentreTest, AnEarlierReloadsLateAnswerDoesNotTakeBackTheLatestCounts) {
    storeUser(7);
    server.replyOnce("msg/home.json", Reply::envelope(200, "", {{"tpraise", 9}, {"tpreply", 9}, {"pmsg", 0}, {"zdnew", 0}}));
    server.replyOnce("msg/home.json", Reply::envelope(200, "", {{"tpraise", 2}, {"tpreply", 3}, {"pmsg", 0}, {"zdnew", 0}}));
    auto first = std::make_shared<std::atomic<bool>>(true);
    server.hold("msg/home.json", [first](const demo::Request&) { return first->exchange(false); });
    auto centre = AppShell::messageCentre();
    centre->loadUnReadCount();
    runUntil([&] { return server.heldCount("msg/home.json") == 1; });
    centre->loadUnReadCount();
    runUntil([&] { return centreRowShows("收到的赞", "2"); });
    server.release("msg/home.json");
    runUntilAnswered();
    EXPECT_TRUE(centreRowShows("收到的赞", "2"));
    EXPECT_TRUE(centreRowShows("回复我的", "3"));
    EXPECT_EQ(totals.back(), 5);
}

TEST_F(MessageCentreTest, ChatStoreNoticeAndLoginUpdateTheCentre) {
    storeUser(7);
    auto centre = AppShell::messageCentre();
    centre->loadUnReadCountNewTpreply(3);
    fnd::NotificationCenter::defaultCenter().post(kChatLinkNewMessageAndCount, fnd::Value::dict({{"count", 2}}));
    EXPECT_THAT(totals, ElementsAre(3, 5));
    EXPECT_TRUE(centreRowShows("回复我的", "3"));
    EXPECT_TRUE(centreRowShows("我的通知", "2"));

    fnd::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
    runUntil([&] { return sentCount("msg/home.json") == 1; });
}

TEST(PrivateChatMessageModelTest, ReadsStoreRowsAndServerIds) {
    auto row = PrivateChatMessageModel::modelWithDic(fnd::Value::dict(
        {{"messageId", 5}, {"fromUserId", 7}, {"toUserId", "8"}, {"content", "你好"}, {"messageType", 1}, {"local", 9}}));
    EXPECT_EQ(row->messageId(), 5);
    EXPECT_EQ(row->toUserId(), 8);
    EXPECT_EQ(row->content(), "你好");
    EXPECT_EQ(row->local(), kChatSendStateFailed);
    EXPECT_TRUE(row->excontent().isNil()) << "a missing key is no object, not the empty default";
    EXPECT_EQ(row->popId(), 0);
    auto server = PrivateChatMessageModel::modelWithSeverDic(fnd::Value::dict({{"msgid", 42}, {"exc", fnd::Value::null()}}));
    EXPECT_EQ(server->messageId(), 42);
    EXPECT_TRUE(server->excontent().isNilOrNull());
}

TEST_F(MessageCentreTest, OfflineMessagesAreFetchedOnlyWhenSomeWait) {
    storeUser(7);
    struct Case {
        const char* name;
        Reply offline;
        bool fetches;
    };
    // Each case's count answers after the one before has been read, so a fetch that should not
    // happen would come before the next case's.
    const std::vector<Case> cases = {
        {"none waiting", Reply::envelope(200, "", {{"ptpmsgtotal", 0}}), false},
        {"two waiting", Reply::envelope(200, "", {{"ptpmsgtotal", 2}}).delayed(std::chrono::milliseconds(200)), true},
        {"count as text", Reply::envelope(200, "", {{"ptpmsgtotal", "3"}}).delayed(std::chrono::milliseconds(200)), true},
        {"failed request", Reply::envelope(500, "服务器繁忙"), false},
        {"no count", Reply::envelope(200, "", {{"r", 1}}).delayed(std::chrono::milliseconds(200)), false},
        {"one waiting", Reply::envelope(200, "", {{"ptpmsgtotal", 1}}).delayed(std::chrono::milliseconds(200)), true},
    };
    size_t fetches = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        server.replyOnce("ptpmsg/getOfflineMessage.json", cases[i].offline);
        fnd::OperationQueue::mainQueue()->addOperation(MessageInfoOperation::newOperation(AppEnvironment::top()));
        runUntil([&] { return server.requestCount("ptpmsg/getOfflineMessage.json") == i + 1; });
        if (cases[i].fetches) {
            ++fetches;
            runUntil([&] { return server.requestCount("ptpmsg/getMsg.json") == fetches; });
        }
    }
    runUntilIdle();
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), fetches);
    EXPECT_EQ(server.lastRequest("ptpmsg/getMsg.json")->method, "POST");
}

}  // namespace
}  // namespace zarv::test
