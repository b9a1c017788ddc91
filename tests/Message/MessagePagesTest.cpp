// The pages around the conversations: the conversation list, the reminder settings, the message
// centre with its rows and notices, the likes received list, and the profile pages' ways in.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "App/AppShell.h"
#include "AppTest.h"
#include "Core/QAVLoginUtil.h"
#include "Category/ViewFrame.h"
#include "Core/HeadNavigationView.h"
#include "Message/ChatLinkCell.h"
#include "Message/ChatLinkViewController.h"
#include "Message/GouZarvCell.h"
#include "Message/GouZarvViewController.h"
#include "Message/MessagePageMainCell.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/XiaoxiViewController.h"
#include "Message/ZoomMessageCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/HuiTieViewController.h"
#include "Profile/ShezhiController.h"
#include "Profile/TadeViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ProgressHUD.h"
#include "ui/Switch.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

// The tests below also write this id out as 7, in SQL text and in defaults keys such as
// NotAcceptMessage_7, so a new value here has to be carried into those literals too.
constexpr int64_t kMessagePagesSelf = 7;

// Scrolls the row to the top and lays the table out before looking the cell up, so the row is on
// screen when a test reads or taps it. The table's offset changes as a side effect. Section comes
// before row here, while IndexPath::forRow takes the row first.
std::shared_ptr<ui::TableViewCell> rowCell(ui::TableView& table, int64_t section, int64_t row) {
    table.scrollToRow(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return table.cellForRow(ui::IndexPath::forRow(row, section));
}

// The switch on the settings row titled title.
std::shared_ptr<ui::Switch> switchOfRow(const std::shared_ptr<ui::View>& root, const std::string& title) {
    // The title and its switch are matched through the label's direct parent, so they must share
    // one. The result is null when the title is not found, when its label has no parent, or when
    // that parent holds no switch; the tests use the result without a check.
    auto label = findViewByText(root, title);
    if (!label || !label->superview()) return nullptr;
    auto switches = findAll<ui::Switch>(label->superview());
    return switches.empty() ? nullptr : switches.front();
}

// The page under test lives in nav. Both open() and top() work on it, so a test must call open(),
// or assign nav itself, before asking for top(). Opening a second page replaces the stack of the
// first.
class MessagePagesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(kMessagePagesSelf);
    }
    void TearDown() override {
        // The stack goes first, so that the fixture no longer holds its pages while the base class
        // takes the rest down.
        nav.reset();
        AppTest::TearDown();
    }
    // Waits for store work queued earlier by queuing a read behind it: once that read calls back,
    // what stood before it is done. The count itself is ignored. The last idle run lets the
    // results reach the pages before a test looks at them.
    void fence() {
        runUntilIdle();
        bool done = false;
        AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(kMessagePagesSelf, [&](int32_t) { done = true; });
        runUntil([&] { return done; });
        runUntilIdle();
    }
    // Hands the page back under its own type, so that tests can call its methods without a cast.
    // The fence lets the store reads begun by the appearing page finish first.
    template <class Page>
    std::shared_ptr<Page> open(std::shared_ptr<Page> page) {
        nav = showInNavigation(page, true);
        fence();
        return page;
    }
    // Texts of the transient messages shown on a page since the last call.
    std::vector<std::string> pageMessages(const std::shared_ptr<ui::ViewController>& page) {
        std::vector<std::string> out;
        for (auto& hud : findAll<ui::ProgressHUD>(page->view())) {
            // A message is told apart by its view's address, so one that stays on screen is
            // returned by one call and skipped by the next. Calling this and dropping the result
            // therefore marks what is showing as read, which tests do just before the action they
            // check. A message already gone from the view tree is not found.
            if (std::find(seen_.begin(), seen_.end(), hud.get()) != seen_.end()) continue;
            seen_.push_back(hud.get());
            out.push_back(hud->labelText());
        }
        return out;
    }
    // The notice account's welcome, stored as the chat store keeps received messages.
    void storeNoticeMessage() {
        // This stores the message alone and no conversation row. The conversation list therefore
        // stays empty until upDateLinkContentForLinkType is called for the same peer, 123.
        auto message = std::make_shared<PrivateChatMessageModel>();
        message->setMessageId(1);
        message->setFromUserId(123);
        message->setToUserId(kMessagePagesSelf);
        message->setMessageType(1);
        message->setContent(std::string("欢迎来到Zarv"));
        message->setCreateTime(1718500000000);
        bool stored = false;
        AppEnvironment::current().chatStore()->addPrivateChatMessageForArray({message}, [&](const auto&) { stored = true; });
        // The callback writes to a local variable, so the method must not return before it has
        // run.
        runUntil([&] { return stored; });
    }
    // Addresses kept for comparison only: they own nothing and are not dereferenced.
    std::vector<const ui::View*> seen_;
    // Running animations are finished first, so a push or pop still under way has settled when the
    // top page is read.
    std::shared_ptr<ui::ViewController> top() {
        finishAnimations();
        return nav->topViewController();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

// ---- the conversation list

TEST_F(MessagePagesTest, ConversationPreviewNamesTheKindAndTheSendState) {
    // The first three numbers are the send state, the message kind and the conversation kind;
    // preview is the text expected from them.
    struct Case {
        int32_t local, type, linkType;
        std::optional<std::string> contentNick;
        std::string preview;
    };
    // The rows show the order of precedence. In a conversation of kind 2, a sent text is led by
    // its writer, "阿青:到货了吗", but the same text in state 9 gets "发送失败:" in place of the name. State
    // 1 gives "正在发送:" and state 0 no prefix. Kinds other than 1 show a label instead of the
    // content, and kinds 2 and 8 share one.
    const Case cases[] = {
        {9, 2, 1, std::nullopt, "发送失败:[图片]"}, {1, 3, 1, std::nullopt, "正在发送:[语音]"},
        {0, 6, 1, std::nullopt, "[项目推荐]"},      {0, 8, 1, std::nullopt, "[图片]"},
        {0, 1, 1, std::nullopt, "到货了吗"},         {0, 1, 2, std::string("阿青"), "阿青:到货了吗"},
        {9, 1, 2, std::string("阿青"), "发送失败:到货了吗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview);
        ChatLinkModel link;
        link.setLocal(c.local);
        link.setMessageType(c.type);
        link.setLinkType(c.linkType);
        link.setContentNick(c.contentNick);
        link.setContent(std::string("到货了吗"));
        EXPECT_EQ(ChatLinkCell::previewText(link), c.preview);
        // The same link is now drawn in a cell. The mark shows for both failed and sending
        // messages, and the content then starts at 92 instead of 70, which is 22 points further
        // right.
        auto cell = ChatLinkCell::create();
        cell->showChatLinkCellForChatLinkModel(link, AppEnvironment::current());
        EXPECT_EQ(!findById<ui::ImageView>(cell, "chatLink.failed")->isHidden(), c.local == 9 || c.local == 1);
        EXPECT_EQ(cell->contentLeftConstraint(), c.local == 9 || c.local == 1 ? 92 : 70);
    }
}

TEST_F(MessagePagesTest, ConversationListShowsTheNoticeRowOpensItAndDeletesItKeepingTheMessages) {
    // With a total of 0 waiting on the server, the stored welcome remains the only message, so the
    // row counts below are exact.
    server.reply("ptpmsg/getOfflineMessage.json", Reply::envelope(200, "", {{"ptpmsgtotal", 0}}));
    server.reply("user/getUsers.json", Reply::envelope(200, "", json::array({{{"uid", 123}, {"nick", "Zarv小秘书"}, {"head", "http://127.0.0.1:1/u5.png"}}})));
    storeNoticeMessage();

    auto page = open(std::make_shared<ChatLinkViewController>());
    auto table = findAll<QAVTableView>(page->view()).at(0);
    // A message is already stored at this point, yet the list is empty: its rows come from the
    // conversation links, not from the messages.
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_TRUE(isShown(page->view(), "无相关信息"));
    EXPECT_TRUE(isShown(page->view(), "没有搜聊天记录"));

    // The row appears with the store's change; a row without the peer is redrawn once the peer
    // cache has copied the peer into it.
    bool linked = false;
    AppEnvironment::current().chatStore()->upDateLinkContentForLinkType(1, 123, [&](const auto&) { linked = true; });
    runUntil([&] { return linked; });
    // The nick has to come from the user record replied above, so waiting for it covers both the
    // new row and its later redraw with the peer.
    runUntil([&] { return rowShowing(*table, "Zarv小秘书") == ui::IndexPath::forRow(0, 0); });
    fence();
    EXPECT_TRUE(isNotShown(page->view(), "无相关信息"));
    // The first row shows under the navigation bar.
    EXPECT_GE(table->rectForRow(ui::IndexPath::forRow(0, 0)).y() - table->contentOffset().y, bottom(*findAll<HeadNavigationView>(page->view()).at(0)));
    auto cell = std::dynamic_pointer_cast<ChatLinkCell>(rowCell(*table, 0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(isShown(cell, "Zarv小秘书"));
    EXPECT_TRUE(isShown(cell, "欢迎来到Zarv"));

    ASSERT_TRUE(tap(cell));
    auto chat = std::dynamic_pointer_cast<PrivateSixinDetailViewController>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->touid(), 123);
    // Back from the conversation returns to the list.
    ASSERT_TRUE(tap(findById(chat->view(), "nav.back")));
    EXPECT_EQ(top(), page);
    // The refresh of the list's return has run out.
    runUntil([&] { return lastSent("ptpmsg/getOfflineMessage.json")->answered; });
    fence();
    // The row is checked again after the refresh, so that the deletion below acts on a row known
    // to be there.
    ASSERT_EQ(rowsShown(*table).size(), 1u);

    // The editing callback is called directly, in place of a swipe and a tap on the delete button.
    page->commitEditingStyle(*table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    fence();
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_TRUE(isShown(page->view(), "无相关信息"));
    auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
    EXPECT_EQ(db->query("SELECT COUNT(*) AS n FROM ChatLinkTable")[0].get("n").intValue(), 0);
    // Deleting the row removes the link only. The single message stays stored, so a conversation's
    // history outlives its place in the list.
    EXPECT_EQ(db->query("SELECT COUNT(*) AS n FROM PrivateMessageTable")[0].get("n").intValue(), 1);
}

// The row goes once the store has deleted it; a store that cannot delete it says why and keeps it.
TEST_F(MessagePagesTest, AConversationRowTheStoreCannotDeleteStaysAndThePageSaysWhy) {
    server.reply("ptpmsg/getOfflineMessage.json", Reply::envelope(200, "", {{"ptpmsgtotal", 0}}));
    storeNoticeMessage();
    bool linked = false;
    AppEnvironment::current().chatStore()->upDateLinkContentForLinkType(1, 123, [&](const auto&) { linked = true; });
    runUntil([&] { return linked; });

    auto page = open(std::make_shared<ChatLinkViewController>());
    auto table = findAll<QAVTableView>(page->view()).at(0);
    // No user record is set up in this test, so it waits for the message text, which the store
    // supplies by itself.
    runUntil([&] { return rowShowing(*table, "欢迎来到Zarv").has_value(); });
    // Another connection to the chat file keeps its rows from being deleted.
    auto db = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
    // A trigger belongs to the database file and not to the connection that made it, so it also
    // stops deletes made through the store's own connection. RAISE(ABORT) makes the DELETE
    // statement fail and undoes what it had changed.
    ASSERT_TRUE(db->execute("CREATE TRIGGER keepLinks BEFORE DELETE ON ChatLinkTable BEGIN SELECT RAISE(ABORT, 'kept'); END"))
        << db->lastError();
    // Drops messages already showing, so that the exact match below sees only what the failed
    // deletion brings up.
    pageMessages(page);
    page->commitEditingStyle(*table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    runUntilComputed();
    EXPECT_THAT(pageMessages(page), ::testing::ElementsAre("删除失败，请稍后再试"));
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_TRUE(rowShowing(*table, "欢迎来到Zarv"));
    EXPECT_TRUE(isNotShown(page->view(), "无相关信息"));

    ASSERT_TRUE(db->execute("DROP TRIGGER keepLinks")) << db->lastError();
    // The same row is deleted again with the trigger gone. This shows that the failed attempt left
    // the page able to delete.
    page->commitEditingStyle(*table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    runUntilComputed();
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_TRUE(isShown(page->view(), "无相关信息"));
    // The earlier failure text was already returned once, so an empty result means that the second
    // deletion added no message of its own.
    EXPECT_TRUE(pageMessages(page).empty());
    EXPECT_EQ(db->query("SELECT COUNT(*) AS n FROM ChatLinkTable")[0].get("n").intValue(), 0);
}

// The link carries a showPoint but no unread count, so the dot has to come from showPoint alone.
TEST_F(MessagePagesTest, UnreadBadgeIsADotWithShowPoint) {
    ChatLinkModel link;
    link.setLinkType(1);
    link.setShowPoint(1);
    auto cell = ChatLinkCell::create();
    cell->showChatLinkCellForChatLinkModel(link, AppEnvironment::current());
    // The badge is read after the virtual clock has moved 250 ms, here and after hiding, so the
    // check sees its settled state.
    advance(std::chrono::milliseconds(250));
    ASSERT_EQ(findAll<QAVReadHintView>(cell).size(), 1u);  // the row's badge
    auto badge = findAll<QAVReadHintView>(cell).front();
    EXPECT_FALSE(badge->backgroundView()->isHidden());
    EXPECT_EQ(badge->backgroundView()->frame().size, (ui::Size{8, 8}));
    link.setShowPoint(0);
    // The same cell is filled a second time, as a reused row would be, so a dot left over from the
    // earlier content would be caught.
    cell->showChatLinkCellForChatLinkModel(link, AppEnvironment::current());
    advance(std::chrono::milliseconds(250));
    EXPECT_TRUE(badge->backgroundView()->isHidden());
}

// ---- reminder settings

TEST_F(MessagePagesTest, ReminderSwitchesDefaultsKeysPerUserAndTheMessagesSwitch) {
    auto page = open(std::make_shared<XiaoxiViewController>());
    // These helpers look the switch up anew at each call and capture the page variable by
    // reference. After page is assigned again further down, they read the switches of the new
    // page.
    auto messages = [&] { return switchOfRow(page->view(), "接收新消息通知"); };
    auto sound = [&] { return switchOfRow(page->view(), "声音"); };
    auto vibration = [&] { return switchOfRow(page->view(), "振动"); };
    auto disturb = [&] { return switchOfRow(page->view(), "夜间免打扰"); };
    auto on = [&] { return std::vector<bool>{messages()->isOn(), sound()->isOn(), vibration()->isOn(), disturb()->isOn()}; };
    // Nothing is stored yet. The NotAccept keys hold refusals, so a missing key, read as false,
    // means the switch is on. The night key is stored the other way round, and missing means off.
    EXPECT_EQ(on(), (std::vector<bool>{true, true, true, false}));

    // Vibration goes off before the messages switch, so there is one choice of each sort to bring
    // back: sound on, vibration off.
    tap(vibration());  // vibration off
    tap(messages());   // messages off
    EXPECT_EQ(on(), (std::vector<bool>{false, false, false, false}));
    // Sound is not just shown as off but locked, and its refusal key is stored as true although
    // the user never touched it.
    EXPECT_FALSE(sound()->isEnabled());
    auto d = fnd::UserDefaults::standard();
    EXPECT_TRUE(d->boolForKey("NotAcceptMessage_7"));
    EXPECT_TRUE(d->boolForKey("NotAcceptMessageSound_7"));
    EXPECT_TRUE(d->boolForKey("NotAcceptMessageVibration_7"));
    tap(messages());  // on again: the earlier choices come back and are stored
    EXPECT_EQ(on(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(sound()->isEnabled());
    // Sound's key returns to false while vibration's stays true, so the stored keys follow the
    // restored choices and are not all cleared together.
    EXPECT_FALSE(d->boolForKey("NotAcceptMessageSound_7"));
    EXPECT_TRUE(d->boolForKey("NotAcceptMessageVibration_7"));
    tap(disturb());
    EXPECT_TRUE(d->boolForKey("kInterferenceFreeTime_7"));
    tap(messages());  // leave with messages off
    nav->popViewController(false);
    finishAnimations();

    page = open(std::make_shared<XiaoxiViewController>());
    // The new page has only the stored keys to go by: sound is off and locked because messages
    // were off on leaving, while the night switch, set separately, is still on.
    EXPECT_FALSE(sound()->isOn());
    EXPECT_FALSE(sound()->isEnabled());
    EXPECT_TRUE(disturb()->isOn());
    nav->popViewController(false);
    finishAnimations();

    // The keys end in the user's id, so user 8 finds none of the values stored for user 7.
    storeUser(8);  // another account on the device starts with the defaults
    page = open(std::make_shared<XiaoxiViewController>());
    EXPECT_TRUE(messages()->isOn());
    EXPECT_TRUE(sound()->isOn());
    EXPECT_FALSE(disturb()->isOn());
}

TEST_F(MessagePagesTest, ClearingRemovesOnlyThisUsersConversationsAndMessages) {
    auto store = AppEnvironment::current().chatStore();
    std::vector<std::shared_ptr<PrivateChatMessageModel>> messages;
    // Both accounts have a message each way with the same peer, 55. Clearing by peer alone would
    // take all four; clearing for user 7 must take 1 and 2 and leave 3 and 4.
    for (auto [id, from, to] : std::vector<std::tuple<int64_t, int64_t, int64_t>>{{1, 7, 55}, {2, 55, 7}, {3, 8, 55}, {4, 55, 8}}) {
        auto m = std::make_shared<PrivateChatMessageModel>();
        m->setMessageId(id);
        m->setFromUserId(from);
        m->setToUserId(to);
        messages.push_back(m);
    }
    std::vector<std::shared_ptr<ChatLinkModel>> links;
    for (int64_t me : {7, 8}) {
        auto l = std::make_shared<ChatLinkModel>();
        l->setMeUID(me);
        l->setLinkType(1);
        l->setLinkToId(55);
        links.push_back(l);
    }
    int done = 0;
    store->addPrivateChatMessageForArray(messages, [&](const auto&) { ++done; });
    store->addChatLinkForArray(links, [&](const auto&) { ++done; });
    // Both stores report into one counter, so the test goes on only when messages and links are
    // in.
    runUntil([&] { return done == 2; });
    auto count = [&](const char* sql) {
        // The count is read over a separate opening of the database, so work queued on the store,
        // such as the clearing, must be finished first.
        fence();
        return fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query(sql)[0].get("n").intValue();
    };

    auto page = open(std::make_shared<XiaoxiViewController>());
    ASSERT_TRUE(tapText(page->view(), "清除所有聊天记录"));
    ASSERT_TRUE(pressAlertButton("取消"));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM PrivateMessageTable"), 4);
    pageMessages(page);
    ASSERT_TRUE(tapText(page->view(), "清除所有聊天记录"));
    ASSERT_TRUE(pressAlertButton("确定"));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM PrivateMessageTable"), 2);
    // Two messages are left and none of them involves user 7, so the two that remain are those of
    // user 8.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM PrivateMessageTable WHERE fromUserId = 7 OR toUserId = 7"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM ChatLinkTable WHERE meUID = 8"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM ChatLinkTable WHERE meUID = 7"), 0);
    EXPECT_THAT(pageMessages(page), ::testing::Contains("已清除所有消息"));
    advance(std::chrono::seconds(3));
}

// ---- the message centre

TEST_F(MessagePagesTest, CentreRowsCountsNoticesAndTheirTaps) {
    // The three notices cover a plain text, a text with pictures of which one has width 0, and a
    // type the centre does not support. Their order matters, as the taps below pick them by index.
    const json notices = json::array({
        {{"type", 0}, {"ct", 1718500000000}, {"imageText", json::array({{{"c", "一行字"}}})}},
        {{"type", 0}, {"ct", 1718500000000},
         {"imageText", json::array({{{"c", "两张图"}}, {{"pic", {{"img", "http://127.0.0.1:1/a.png"}, {"w", 400}, {"h", 300}}}},
                                    {{"pic", {{"img", "http://127.0.0.1:1/b.png"}, {"w", 0}, {"h", 300}}}},
                                    {{"pic", {{"img", "http://127.0.0.1:1/c.png"}, {"w", 300}, {"h", 600}}}}})}},
        {{"type", 999}, {"ct", 1718500000000}, {"imageText", json::array({{{"c", "新功能"}}})}},
    });
    server.reply("msg/home.json", Reply::envelope(200, "", {{"tpreply", 2}, {"tpraise", 3}, {"pmsg", 4}, {"ptpmsg", 0}, {"zdnew", 0}, {"datas", notices}}));
    // No private messages wait either: a pull landing would add its own count to the total.
    server.reply("ptpmsg/getOfflineMessage.json", Reply::envelope(200, "", {{"ptpmsgtotal", 0}}));
    auto centre = AppShell::messageCentre();
    centre->loadUnReadCountNewSystemNotification(5);
    EXPECT_EQ(centre->systemNotification(), 5);
    // The observer writes into totals by reference. Declared before token, the vector is destroyed
    // after it and so outlives the registration.
    std::vector<int64_t> totals;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        kMessagePageUnReadCountChange, [&](const fnd::Notification& n) { totals.push_back(n.object.get("unReadCount").intValue()); });
    nav = showInNavigation(centre, true);
    EXPECT_EQ(totals.front(), 0) << "appearing sets the system count to 0 at once";
    auto table = shownTable(centre->view());
    ASSERT_TRUE(table);
    runUntil([&] { return table->numberOfRows(1) == 3; });
    fence();
    // The total is the sum of replies, likes and notices, 9 in all. The 5 set before the page
    // appeared is replaced by the server's 4 and not added to it.
    EXPECT_EQ(totals.back(), 2 + 3 + 4);
    EXPECT_EQ(centre->systemNotification(), 4);  // the server's count of notices

    // Heights: one line of text, 20 + 56 + 5 around it; pictures 234 points wide (0.625 of the
    // screen) at their proportions, 5 below each, a zero width counting as none.
    EXPECT_EQ(ZoomMessageCell::zoomMessageCell(NoticeEntry(fnd::Value::fromJSON(notices[0].dump())), 375), 99);
    // At 234 points wide, the 400 by 300 picture is 175.5 points high and the 300 by 600 one 468.
    // The picture of width 0 has no proportion to scale by.
    EXPECT_EQ(ZoomMessageCell::zoomMessageCell(NoticeEntry(fnd::Value::fromJSON(notices[1].dump())), 375), 767);

    // The counter rows show their counts; a tap clears that count without a new total.
    auto likes = rowCell(*table, 0, 1);
    EXPECT_TRUE(isShown(likes, "3"));
    // Counting the announcements, instead of comparing the last total, also catches one that
    // repeats the same value.
    const size_t announced = totals.size();
    ASSERT_TRUE(tap(likes));
    EXPECT_TRUE(isNotShown(likes, "3"));
    EXPECT_EQ(totals.size(), announced);
    EXPECT_TRUE(std::dynamic_pointer_cast<GouZarvViewController>(top()));
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(tap(rowCell(*table, 0, 0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<HuiTieViewController>(top()));
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(tap(rowCell(*table, 0, 2)));
    auto chat = std::dynamic_pointer_cast<PrivateSixinDetailViewController>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->touid(), 123);
    EXPECT_TRUE(isShown(chat->view(), "我的通知"));
    nav->popViewController(false);
    finishAnimations();

    // A notice without a link (its kind 0 opens the message centre) leaves the person on the
    // centre it leads to: no push of the centre over itself, which the navigation would ignore.
    {
        // The block limits the recorder to this one tap, so ignored pushes from elsewhere in the
        // test are not mixed in.
        ui::NavigationController::IgnoredPushes ignored;
        // This is a copy of the stack, so it still holds the old pages if the tap changes the
        // navigation.
        const auto stack = nav->viewControllers();
        ASSERT_TRUE(tap(rowCell(*table, 1, 0)));
        EXPECT_EQ(top(), centre);
        EXPECT_EQ(nav->viewControllers(), stack);
        EXPECT_TRUE(ignored.take().empty());
    }

    // A notice of a kind this version does not know.
    pageMessages(centre);
    ASSERT_TRUE(tap(rowCell(*table, 1, 2)));
    EXPECT_THAT(pageMessages(centre), ::testing::Contains("当前版本不支持此功能"));

    // Back on the centre, its reloads have brought the server's counts back.
    runUntilAnswered();
    fence();
    ASSERT_TRUE(isShown(rowCell(*table, 0, 1), "3"));
    // Three pushed likes count at once.
    const int64_t others = totals.back() - 3;
    // The pushed number replaces the likes count and is not added to it. With a total of 9, others
    // is 6 and the new total is 6 + 3 = 9, where adding would give 12.
    centre->loadUnReadCountNewTpraise(3);
    EXPECT_EQ(totals.back(), others + 3);
    EXPECT_TRUE(isShown(rowCell(*table, 0, 1), "3"));
    nav->popViewController(false);
    finishAnimations();
    nav.reset();
    advance(std::chrono::seconds(2));
}

// ---- likes received

TEST_F(MessagePagesTest, LikesPageTwentyAtATimeAndOpenTheLikerAndThePost) {
    // Entry i has liker 1000 + i and post 20000 + i, so a row's number tells which ids a tap on it
    // must lead to. Entry 1 alone has post type 4, for the video case at the end.
    auto likes = [](int from, int n) {
        json list = json::array();
        for (int i = from; i < from + n; ++i)
            list.push_back({{"users", json::array({{{"uid", 1000 + i}, {"nick", "用户" + std::to_string(i)}, {"head", ""}}})},
                            {"ct", 1718500000000},
                            {"beReplyModel", {{"tid", 20000 + i}, {"type", i == 1 ? 4 : 1}, {"title", "帖子"},
                                              {"video", {{"url", "http://127.0.0.1:1/v.mov"}}}}}});
        return list;
    };
    server.onRequest("topic/bePraise.json", [&](const demo::Request& r) {
        // The page size is cut at the total of 45: start 0 and 20 give 20 entries, start 40 gives
        // 5, and start 45 would give an empty list.
        const int start = std::stoi(r.param("start"));
        return Reply::envelope(200, "", {{"total", 45}, {"bePra", likes(start, std::min(20, 45 - start))}});
    });
    auto page = open(std::make_shared<GouZarvViewController>());
    auto& table = *shownTable(page->view());
    runUntil([&] { return table.numberOfRows(0) == 20; });
    EXPECT_TRUE(isShown(page->view(), "收到的赞"));
    for (int64_t expected : {40, 45}) {
        pullUp(table);
        runUntil([&] { return table.numberOfRows(0) == expected; });
        // Time passes between the pulls so that the refresh view can settle before the next
        // gesture.
        advance(std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(findAll<RefreshBackFooter>(table.shared_from_this()).empty()) << "all loaded: the footer goes";
    table.setContentOffset({0, 0});
    pullToRefresh(table);
    // A refresh from the top starts over: the 45 rows are replaced by the first 20 and not merged
    // with them.
    runUntil([&] { return table.numberOfRows(0) == 20; });
    advance(std::chrono::milliseconds(500));

    ASSERT_TRUE(tapText(rowCell(table, 0, 0), "用户0"));  // the liker
    ASSERT_TRUE(std::dynamic_pointer_cast<TadeViewController>(top()));
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    // Row 0 is entry 0, so the liker's id is 1000 + 0.
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "1000");
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(tapText(rowCell(table, 0, 0), "帖子"));  // the post liked
    EXPECT_TRUE(std::dynamic_pointer_cast<TieZiDetailViewController>(top()));
    nav->popViewController(false);
    finishAnimations();
    // Row 1 is the entry of type 4, so the same tap on the title opens the video page instead of
    // the post page.
    ASSERT_TRUE(tapText(rowCell(table, 0, 1), "帖子"));
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoShowController>(top()));
    nav->popViewController(false);
    finishAnimations();
}

// ---- profile pages

// The user page's "私聊" button is checked with the user page (tests/Circle/UserPageTest).
TEST_F(MessagePagesTest, TheSettingsFirstRowOpensTheReminderSettings) {
    auto settings = open(std::make_shared<ShezhiController>());
    // The row is found by position and not by title, so a row added above it in the settings would
    // break this test.
    ASSERT_TRUE(tap(rowCell(*shownTable(settings->view()), 0, 0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<XiaoxiViewController>(top()));
    nav->popViewController(false);
    finishAnimations();
}

}  // namespace
}  // namespace zarv::test
