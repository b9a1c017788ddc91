// The conversation page against the chat store and the demo server: paging from the newest
// messages back, following the bottom, pushed messages, read marking, local ids of sent
// messages, resend and copy, and sending end to end.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Category/TimeStamp.h"
#include "Message/ChatLinkModel.h"
#include "Message/PrivateChatSendOperation.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/QAVChatMessageGroupSoundCell.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/LY_UnifiedChatInputBoxView.h"
#include "Message/QAVChatMessageGroupTextCell.h"
#include "UIDriver.h"
#include "UploadService.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SqliteDatabase.h"
#include "ui/EditMenu.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"
#include "ui/GestureDispatcher.h"

namespace zarv::test {
namespace {

using demo::Reply;

constexpr int64_t kConversationSelf = 7;
constexpr int64_t kConversationPeer = 1003;
constexpr int64_t kBase = 1718500000000;  // before the virtual clock's now

std::shared_ptr<PrivateChatMessageModel> stored(int64_t id, int64_t from, int32_t type = 1, int32_t status = 1) {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setMessageId(id);
    m->setCreateTime(kBase + id * 1000);
    m->setFromUserId(from);
    m->setToUserId(from == kConversationSelf ? kConversationPeer : kConversationSelf);
    m->setMessageType(type);
    m->setStatus(status);
    m->setContent("消息 " + std::to_string(id));
    m->setExcontent(fnd::Value(type == 3 ? R"({"time":2000,"url":"http://127.0.0.1:1/a.aac"})" : ""));
    return m;
}

class ConversationPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(kConversationSelf);
    }
    void TearDown() override {
        // Sends still held end as the server answers them, so that no operation is left waiting.
        server.release("ptpmsg/sendMsg.json");
        server.release("apiv2/allinone.json");
        runUntil([&] { return sent().unanswered() == 0; });
        // An answered send still writes its row and its conversation link, one store turn each,
        // before it lets itself go.
        for (int i = 0; i < 10; ++i) fence();
        nav.reset();
        AppTest::TearDown();
    }
    void store(std::vector<std::shared_ptr<PrivateChatMessageModel>> messages) {
        bool done = false;
        AppEnvironment::current().chatStore()->addPrivateChatMessageForArray(std::move(messages), [&](const auto&) { done = true; });
        runUntil([&] { return done; });
    }
    // Messages 1 to n in the store, the peer's and the user's in turn.
    void storeConversation(int64_t n) {
        std::vector<std::shared_ptr<PrivateChatMessageModel>> all;
        for (int64_t id = 1; id <= n; ++id) all.push_back(stored(id, id % 2 ? kConversationPeer : kConversationSelf));
        store(std::move(all));
    }
    // A round trip through the store queue after everything queued so far.
    void fence() {
        runUntilIdle();
        bool done = false;
        AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(kConversationSelf, [&](int32_t) { done = true; });
        runUntil([&] { return done; });
        runUntilIdle();
    }
    std::shared_ptr<PrivateSixinDetailViewController> open(int64_t peer = kConversationPeer) {
        auto page = std::make_shared<PrivateSixinDetailViewController>();
        page->setTouid(peer);
        page->setToUserNick(std::string("咖啡因少女"));
        nav = showInNavigation(page, true);
        fence();
        return page;
    }
    // The numbers of the stored messages the rows show, top to bottom ("消息 12" is 12; a row
    // showing none is 0). Reading the rows scrolls the table through them.
    static std::vector<int64_t> ids(ui::TableView& table) {
        static const std::string mark = "消息 ";
        std::vector<int64_t> out;
        for (auto& row : rowsShown(table)) {
            const auto at = row.find(mark);
            out.push_back(at == std::string::npos ? 0 : std::stoll(row.substr(at + mark.size())));
        }
        return out;
    }
    static std::shared_ptr<ui::TableView> table(const std::shared_ptr<ui::ViewController>& page) {
        return shownTable(page->view());
    }
    // Types text into the input bar's field and sends it with the Send key, as a person does.
    void typeAndSend(const std::string& text) {
        ASSERT_TRUE(ui::GestureDispatcher::tapAt(*window(), {150, 645}));
        ASSERT_TRUE(typeText(text));
        typeText("\n");  // the bar takes the Send key itself
        // A tap on the conversation lowers the keyboard again, so that the rows it covered show.
        ASSERT_TRUE(ui::GestureDispatcher::tapAt(*window(), {150, 300}));
        finishAnimations();
    }
    // The stored message ids and send states of the user's own messages whose content is content.
    std::vector<std::pair<int64_t, int64_t>> storedOwn(const std::string& content) {
        fence();
        std::vector<std::pair<int64_t, int64_t>> out;
        for (auto& r : fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                           ->query("SELECT messageId, local FROM PrivateMessageTable WHERE fromUserId = 7 AND content = ?",
                                   {fnd::Value(content)}))
            out.emplace_back(r.get("messageId").intValue(), r.get("local").intValue());
        return out;
    }
    std::vector<int64_t> sentTimes() {
        std::vector<int64_t> out;
        for (auto& r : fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                           ->query("SELECT createTime FROM PrivateMessageTable WHERE fromUserId = 7 ORDER BY createTime"))
            out.push_back(r.get("createTime").intValue());
        return out;
    }
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ConversationPageTest, PagesBackFromTheNewestTwentyAndKeepsTheDepthOnReload) {
    storeConversation(45);
    auto page = open();
    auto& table = *this->table(page);
    // The newest row's bottom at the table's bottom, above the 5-point footer.
    EXPECT_NEAR(table.contentOffset().y, table.contentSize().height - table.bounds().height() - 5, 1) << "shows the newest";
    const auto newest = ids(table);
    ASSERT_EQ(newest.size(), 20u);
    EXPECT_EQ(newest.front(), 26);
    EXPECT_EQ(newest.back(), 45);

    const int64_t expected[] = {40, 45, 45};
    for (size_t pull = 0; pull < 3; ++pull) {
        SCOPED_TRACE(pull);
        table.setContentOffset({0, 0});
        pullToRefresh(table);
        fence();
        // Each pull loads: the one before it is over.
        EXPECT_EQ(table.numberOfRows(0), expected[pull]);
        if (pull == 2) {
            EXPECT_LE(table.contentOffset().y, 0) << "nothing new: no scroll";
        }
    }
    EXPECT_EQ(ids(table).front(), 1);

    // A send makes the page reload as deep as it has been paged: the newest 45.
    typeAndSend("在吗");
    runUntil([&] { return rowShowing(table, "在吗") == ui::IndexPath::forRow(table.numberOfRows(0) - 1, 0); });
    EXPECT_EQ(table.numberOfRows(0), 45);
    EXPECT_EQ(ids(table).front(), 2);
}

// Older pages are read below the oldest row shown. A message stored before the page hears of it
// does not shift the next page onto rows already shown, and a reload that changes the oldest row
// while an older page is out leaves no gap: every message shows once, oldest first.
TEST_F(ConversationPageTest, MessagesStoredWhileOlderPagesAreOutShowOnceWithNoGap) {
    storeConversation(60);
    auto page = open();
    auto& table = *this->table(page);
    ASSERT_EQ(ids(table).front(), 41);
    auto range = [](int64_t from, int64_t to) {
        std::vector<int64_t> out;
        for (int64_t id = from; id <= to; ++id) out.push_back(id);
        return out;
    };
    auto pull = [&] {
        table.setContentOffset({0, 0});
        pullToRefresh(table);
    };
    const auto reload = [] {
        fnd::NotificationCenter::defaultCenter().post("GetNewMessageWhitPrivate_" + std::to_string(kConversationPeer),
                                                      fnd::Value());
    };

    // A message lands in the store (a push, a send) before the page is told of it; then an older
    // page is asked for.
    store({stored(61, kConversationPeer)});
    pull();
    fence();
    EXPECT_EQ(ids(table), range(21, 60)) << "the twenty before the oldest row, none repeated";

    // Another lands and the page reloads (as deep as it is, the newest 40: 23 to 62) just before
    // an older page is asked for below 21: the page is read again below the new oldest row.
    store({stored(62, kConversationSelf)});
    reload();
    pull();
    fence();
    fence();
    EXPECT_EQ(ids(table), range(3, 62));
    // The page is not left waiting: the next pull brings the last two.
    pull();
    fence();
    EXPECT_EQ(ids(table), range(1, 62));
}

// Two messages of one time stamp on each page's edge: paging back reaches the first message with
// every message once, in order.
TEST_F(ConversationPageTest, PagingBackReachesTheFirstMessageWhenTimeStampsAreShared) {
    std::vector<std::shared_ptr<PrivateChatMessageModel>> all;
    std::vector<int64_t> expected;
    for (int64_t id = 1; id <= 45; ++id) {
        auto m = stored(id, id % 2 ? kConversationPeer : kConversationSelf);
        m->setCreateTime(kBase + (id + 1) / 2 * 1000);  // 1 and 2, 3 and 4, ... share a time
        all.push_back(m);
        expected.push_back(id);
    }
    store(all);
    auto page = open();
    auto& table = *this->table(page);
    ASSERT_EQ(ids(table).front(), 26) << "25 shares 26's time and is on the next page";
    for (int pull = 0; pull < 4; ++pull) {
        table.setContentOffset({0, 0});
        pullToRefresh(table);
        fence();
    }
    EXPECT_EQ(ids(table), expected);
}

// Rows scrolled out of sight come back for the rows scrolled in: scrolling the conversation up
// and down makes no more rows than fit on the screen at once.
TEST_F(ConversationPageTest, RowsScrolledAwayAreReused) {
    storeConversation(20);
    auto page = open();
    auto& table = *this->table(page);
    ASSERT_EQ(table.numberOfRows(0), 20);
    std::set<std::shared_ptr<ui::TableViewCell>> made;
    size_t mostShown = 0;
    const double bottom = table.contentSize().height - table.bounds().height();
    ASSERT_GT(bottom, table.bounds().height()) << "rows enough to scroll past a screen";
    for (int pass = 0; pass < 2; ++pass) {
        for (double y = 0; y <= bottom; y += 40) {
            table.setContentOffset({0, pass == 0 ? bottom - y : y});
            table.layoutIfNeeded();
            const auto shown = table.visibleCells();
            mostShown = std::max(mostShown, shown.size());
            made.insert(shown.begin(), shown.end());
        }
    }
    EXPECT_LE(made.size(), mostShown + 2);
}

TEST_F(ConversationPageTest, PushedMessagesFollowTheBottomOnlyWhenNearItAndShowOnce) {
    std::vector<std::shared_ptr<PrivateChatMessageModel>> all;
    for (int64_t id = 1; id <= 20; ++id) all.push_back(stored(id, kConversationPeer));
    store(all);
    auto page = open();
    auto& table = *this->table(page);
    auto push = [&](int64_t id) {
        auto m = stored(id, kConversationPeer, 1, 0);
        fnd::NotificationCenter::defaultCenter().post(PrivateSixinDetailViewController::pushedMessageNotificationName(kConversationPeer),
                                                      fnd::Value(), {}, m);
    };
    push(100);
    EXPECT_NEAR(table.contentOffset().y, table.contentSize().height - table.bounds().height() - 5, 1) << "near the bottom: follows";
    EXPECT_EQ(ids(table).back(), 100);

    push(100);  // delivered twice
    EXPECT_EQ(table.numberOfRows(0), 21);

    table.setContentOffset({0, 0});  // reading far above
    push(101);
    EXPECT_EQ(table.contentOffset().y, 0);
    EXPECT_EQ(ids(table).back(), 101);
    EXPECT_EQ(table.numberOfRows(0), 22);
}

TEST_F(ConversationPageTest, AppearingAndLeavingMarkTheConversationRead) {
    store({stored(1, kConversationPeer, 1, 0), stored(2, kConversationPeer, 1, 0), stored(3, 55, 1, 0)});
    auto link = std::make_shared<ChatLinkModel>();
    link->setMeUID(kConversationSelf);
    link->setLinkType(1);
    link->setLinkToId(kConversationPeer);
    bool linked = false;
    AppEnvironment::current().chatStore()->addChatLinkForArray({link}, [&](const auto&) { linked = true; });
    runUntil([&] { return linked; });
    auto unread = [&] {
        fence();
        auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
        return std::make_pair(db->query("SELECT COUNT(*) AS n FROM PrivateMessageTable WHERE status = 0")[0].get("n").intValue(),
                              db->query("SELECT unread FROM ChatLinkTable WHERE linkToId = 1003")[0].get("unread").intValue());
    };
    EXPECT_EQ(unread(), std::make_pair(int64_t{3}, int64_t{2}));
    auto page = open();
    EXPECT_EQ(unread(), std::make_pair(int64_t{1}, int64_t{0})) << "the other conversation stays unread";

    store({stored(4, kConversationPeer, 1, 0)});  // arrives while the page is open
    nav->popViewController(false);
    finishAnimations();
    EXPECT_EQ(unread(), std::make_pair(int64_t{1}, int64_t{0}));
}

TEST_F(ConversationPageTest, LocalIdsOfSentMessagesStrictlyIncrease) {
    server.hold("ptpmsg/sendMsg.json");
    server.hold("apiv2/allinone.json");
    auto page = open();
    const int64_t now = timeStamp();
    for (int i = 0; i < 3; ++i) page->sendMessageWhit(PrivateSixinDetailViewController::kSendPicture, "pic" + std::to_string(i), {});
    runUntil([&] { return sentTimes().size() == 3; });
    EXPECT_EQ(sentTimes(), (std::vector<int64_t>{now, now + 1, now + 2}));

    advance(std::chrono::seconds(5));
    page->sendMessageWhit(PrivateSixinDetailViewController::kSendPicture, "pic3", {});
    runUntil([&] { return sentTimes().size() == 4; });
    EXPECT_EQ(sentTimes().back(), now + 5000 + 3);

    // A text in the same second as the shown last message takes its time + 1.
    typeAndSend("好的");
    runUntil([&] { return sentTimes().size() == 5; });
    EXPECT_EQ(sentTimes().back(), now + 5000 + 4);
    page->sendMessageWhit(7, "unknown kind", {});
    fence();
    EXPECT_EQ(sentTimes().size(), 5u);
    server.release("apiv2/allinone.json");
    server.release("ptpmsg/sendMsg.json");
}

TEST_F(ConversationPageTest, FailedMarkAsksThenResendsAndCopyIsForTexts) {
    auto failed = stored(1, kConversationSelf);
    failed->setLocal(9);
    failed->setSendFailedStr(std::string("网络错误"));
    store({failed, stored(2, kConversationPeer, 3)});
    auto page = open();
    auto cells = findAll<QAVChatMessageGroupTextCell>(table(page));
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_TRUE(tap(findById<ui::Button>(cells[0], "chat.resend")));
    ASSERT_TRUE(pressAlertButton("取消"));
    fence();
    EXPECT_EQ(sentCount("ptpmsg/sendMsg.json"), 0u);
    ASSERT_TRUE(tap(findById<ui::Button>(cells[0], "chat.resend")));
    ASSERT_TRUE(pressAlertButton("确定"));
    runUntil([&] { return sentCount("ptpmsg/sendMsg.json") == 1; });
    EXPECT_EQ(lastSent("ptpmsg/sendMsg.json")->param("content"), "消息 1");

    // A person's long press: on the text's bubble it opens the edit menu with "拷贝", which copies;
    // on the voice row it opens nothing.
    ui::Pasteboard::general().setString("");
    // The resend's answer reloads the list: the rows are read again once it is in.
    runUntilIdle();
    cells = findAll<QAVChatMessageGroupTextCell>(table(page));
    ASSERT_EQ(cells.size(), 1u);
    auto voice = findAll<QAVChatMessageGroupSoundCell>(table(page));
    ASSERT_EQ(voice.size(), 1u);
    longPress(voice[0]->contentView());
    EXPECT_FALSE(ui::EditMenu::visibleMenu());
    ASSERT_TRUE(longPress(cells[0]->contentView()));
    auto menu = ui::EditMenu::visibleMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->buttons().size(), 1u);
    EXPECT_EQ(menu->buttons()[0]->currentTitle(), "拷贝");
    const auto bubble = cells[0]->qiPaoImageView()->convertRectTo(cells[0]->qiPaoImageView()->bounds(), nullptr);
    const auto shown = menu->bubble()->frame();
    EXPECT_TRUE(menu->pointsUp() ? shown.minY() >= bubble.maxY() : shown.maxY() <= bubble.minY());
    EXPECT_EQ(ui::Pasteboard::general().string(), "") << "nothing is copied before the choice";
    ASSERT_TRUE(tap(menu->buttons()[0]));
    EXPECT_EQ(ui::Pasteboard::general().string(), "消息 1");
    EXPECT_FALSE(ui::EditMenu::visibleMenu());
}

TEST_F(ConversationPageTest, TitleComesFromThePeerRecordWhenNoNickIsGiven) {
    auto page = std::make_shared<PrivateSixinDetailViewController>();
    page->setPUser(PrivateUserMessageModel::modelWithSeverDic(fnd::Value::dict({{"uid", kConversationPeer}, {"nick", "咖啡因少女"}})));
    nav = showInNavigation(page, true);
    EXPECT_TRUE(isShown(page->view(), "咖啡因少女"));
    // What the user writes goes to that peer.
    typeAndSend("你好");
    runUntil([&] { return sentCount("ptpmsg/sendMsg.json") == 1; });
    EXPECT_EQ(lastSent("ptpmsg/sendMsg.json")->param("touid"), std::to_string(kConversationPeer));
}

// Opened for the advisor, an empty conversation greets from the peer, and the greeting stays in
// the store with the conversation's row; one with messages, or one not opened for the advisor,
// shows only what is stored.
TEST_F(ConversationPageTest, AnEmptyConversationOpenedForTheAdvisorGreets) {
    const std::string greeting = "我是Zarv顾问，请问有什么可以帮到您?";
    auto answer = stored(2, kConversationSelf);
    answer->setToUserId(2003);
    store({stored(1, 2003), answer});
    struct Case {
        const char* name;
        int64_t peer;
        bool advisor;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"advisor, empty", 2001, true, {greeting}},
        {"not the advisor, empty", 2002, false, {}},
        {"advisor, with messages", 2003, true, {"消息 1", "消息 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_shared<PrivateSixinDetailViewController>();
        page->setTouid(c.peer);
        page->setToUserNick(std::string("Zarv顾问"));
        page->setIsZinxun(c.advisor);
        nav = showInNavigation(page, true);
        fence();
        fence();
        auto& rows = *table(page);
        ASSERT_EQ(rows.numberOfRows(0), static_cast<int64_t>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(rowShowing(rows, c.rows[i], true), ui::IndexPath::forRow(static_cast<int64_t>(i), 0)) << c.rows[i];
        auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
        const auto greetings = db->query("SELECT fromUserId, toUserId FROM PrivateMessageTable WHERE content = ? AND fromUserId = ?",
                                         {fnd::Value(greeting), fnd::Value(c.peer)});
        const auto links = db->query("SELECT linkType FROM ChatLinkTable WHERE meUID = 7 AND linkToId = ?", {fnd::Value(c.peer)});
        const bool greeted = c.peer == 2001;
        ASSERT_EQ(greetings.size(), greeted ? 1u : 0u);
        EXPECT_EQ(links.size(), greeted ? 1u : 0u);
        if (greeted) {
            EXPECT_EQ(greetings[0].get("toUserId").intValue(), kConversationSelf);
            EXPECT_EQ(links[0].get("linkType").intValue(), 1);
        }
    }
}

// The opener's context ids go with every text typed on the page, only when above 0.
TEST_F(ConversationPageTest, ContextIdsGoWithTexts) {
    struct Case {
        int64_t popId, aId;
        const char* popSent;
        const char* aSent;
    };
    const Case cases[] = {{31, 8, "31", "8"}, {31, 0, "31", nullptr}, {0, 0, nullptr, nullptr}};
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.popId) + " " + std::to_string(c.aId));
        auto page = std::make_shared<PrivateSixinDetailViewController>();
        page->setTouid(kConversationPeer);
        page->setFromPopId(c.popId);
        page->setFromAId(c.aId);
        nav = showInNavigation(page, true);
        fence();
        typeAndSend("请问有现货吗");
        runUntil([&] { return sentCount("ptpmsg/sendMsg.json") == n + 1; });
        ++n;
        const auto sent = lastSent("ptpmsg/sendMsg.json");
        EXPECT_EQ(sent->hasParam("popid"), c.popSent != nullptr);
        if (c.popSent) {
            EXPECT_EQ(sent->param("popid"), c.popSent);
        }
        EXPECT_EQ(sent->hasParam("aid"), c.aSent != nullptr);
        if (c.aSent) {
            EXPECT_EQ(sent->param("aid"), c.aSent);
        }
    }
}

// The peer and messages an opener carries are stored before the page loads, and then show.
TEST_F(ConversationPageTest, CarriedMessagesAreStoredAndShown) {
    auto page = std::make_shared<PrivateSixinDetailViewController>();
    page->setTouid(kConversationPeer);
    page->setCarryUsers(RecordList<User>(fnd::Value::array(
        {fnd::Value::dict({{"uid", kConversationPeer}, {"nick", "咖啡因少女"}, {"head", "http://127.0.0.1:1/h.png"}})})));
    page->setCarryMessages(RecordList<ServerChatMessage>(fnd::Value::array(
        {fnd::Value::dict({{"c", "这款还有货吗"}, {"msgid", 501}, {"ct", kBase + 1000}, {"tp", 1}, {"uid", kConversationPeer},
                           {"touid", kConversationSelf}}),
         fnd::Value::dict({{"c", "有的，今天发货"}, {"msgid", 502}, {"ct", kBase + 2000}, {"tp", 1}, {"uid", kConversationSelf},
                           {"touid", kConversationPeer}})})));
    nav = showInNavigation(page, true);
    auto& rows = *table(page);
    runUntil([&] { return rows.numberOfRows(0) == 2; });
    EXPECT_EQ(rowShowing(rows, "这款还有货吗", true), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(rowShowing(rows, "有的，今天发货", true), ui::IndexPath::forRow(1, 0));
    fence();
    auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
    const auto peer = db->query("SELECT nick FROM PrivateUserTable WHERE UID = 1003");
    ASSERT_EQ(peer.size(), 1u);
    EXPECT_EQ(peer[0].get("nick").stringValue(), "咖啡因少女");
    EXPECT_EQ(db->query("SELECT messageId FROM PrivateMessageTable WHERE messageId IN (501, 502)").size(), 2u);
}

TEST_F(ConversationPageTest, TextIsConfirmedByTheServerEndToEnd) {
    auto page = open();
    // Typed into the input bar's field and sent with the Send key.
    typeAndSend("这款耳机什么时候补货？");
    runUntil([&] { auto s = lastSent("ptpmsg/sendMsg.json"); return s && s->answered; });
    // Stored under the server's id, sent; the one row shows it with no mark.
    using Stored = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(storedOwn("这款耳机什么时候补货？"), (Stored{{880101, 0}}));
    auto& table = *this->table(page);
    ASSERT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(rowShowing(table, "这款耳机什么时候补货？"), ui::IndexPath::forRow(0, 0));
    EXPECT_FALSE(isVisible(*findById(table.cellForRow(ui::IndexPath::forRow(0, 0)), "chat.resend")));
}

TEST_F(ConversationPageTest, FailedUploadIsResentAndConfirmed) {
    demo::UploadService uploads(demo::UploadService::Options{tempDir() / "store"});
    uploads.start();
    server.attach(uploads);
    uploads.faultOnce(demo::UploadService::Fault::cutAt(-1));
    auto page = open();
    page->sendMessageWhit(PrivateSixinDetailViewController::kSendPicture, std::string(2000, 'p'), {});
    auto& table = *this->table(page);
    auto failedMark = [&] {
        auto cell = table.numberOfRows(0) == 1 ? table.cellForRow(ui::IndexPath::forRow(0, 0)) : nullptr;
        return cell ? findById(cell, "chat.resend") : nullptr;
    };
    runUntil([&] { auto mark = failedMark(); return mark && isVisible(*mark); });
    auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
    fence();
    EXPECT_EQ(db->query("SELECT sendFailedStr FROM PrivateMessageTable WHERE fromUserId = 7")[0].get("sendFailedStr").stringValue(),
              "上传文件失败");
    ASSERT_TRUE(tap(failedMark()));
    ASSERT_TRUE(pressAlertButton("确定"));
    runUntil([&] { auto mark = failedMark(); return mark && !isVisible(*mark) && sentCount("ptpmsg/sendMsg.json") == 1; });
    runUntil([&] { return lastSent("ptpmsg/sendMsg.json")->answered; });
    fence();
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(db->query("SELECT local FROM PrivateMessageTable WHERE fromUserId = 7")[0].get("local").intValue(), 0);
    uploads.stop();
}

}  // namespace
}  // namespace zarv::test
