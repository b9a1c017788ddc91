/*
 * Opens the item page in a navigation controller against a canned server and checks the texts
 * shown, the requests sent, the pages opened from it and the hook changes announced. A test sets
 * its replies first, then calls open(), which waits for that page's own answer; tests that look at
 * the moment before an answer hold the path, wait until the request is held, and release it later.
 * The fixture keeps the page, its navigation controller and the announced changes, so a test that
 * opens the page again must first leave the old one. Posts and goods share one reply and one path,
 * which is why request counts tell a tab switch from paging.
 */
#include <gtest/gtest.h>

#include "Category/ColorHex.h"
#include "Core/CacheManager.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Circle/ZoomMainViewController.h"
#include "Widgets/ZoomTopicCell.h"
#include "Home/TopicListViewController.h"
#include "Widgets/LiebiaoCell.h"
#include "Item/ShangPinController.h"
#include "Item/TeJieViewController.h"
#include "Item/ZarvSelfViewController.h"
#include "ItemTestSupport.h"
#include "Post/TieZiDetailViewController.h"
#include "Profile/TadeViewController.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/GestureDispatcher.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
// The first load and the later pages of both tabs go to this one path, told apart by the `type`
// and `start` parameters.
constexpr const char* kPage = "article/articlePage.json";
constexpr const char* kHook = "article/attention.json";

class ItemPageTest : public AppTest {
protected:
    // The base is set up first, since the rest relies on what it provides. A user is stored and
    // signed in before a page opens, because a signed-out tap on the hook button asks to sign in
    // and sends no request.
    void SetUp() override {
        AppTest::SetUp();
        // Items of the tests' own making, which the server does not hold: a page with two groups
        // and lists of more than a page.
        answerAsCanned("article/attention.json");
        answerAsCannedPages(kPage);
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        // Keeps the object of each announcement in order, so tests can check both how many changes
        // went out and what they carried.
        hookToken = fnd::NotificationCenter::defaultCenter().addObserver(
            kAttentionArticleidNotification, [this](const fnd::Notification& n) { changes.push_back(n.object); });
    }
    // The fixture lets go of the page and its navigation controller before the base tears down, so
    // they do not hold on until the fixture's own destruction.
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // Opens the page as the openers do and lets the first page arrive (unless the server holds it).
    std::shared_ptr<ZarvSelfViewController> open(int64_t id, const std::string& name = {}, bool wait = true) {
        // Counted before the page is made and shown. With one request already sent, the wait below
        // ends only once a second one has been sent and answered.
        const size_t asked = sentCount(kPage);
        page = std::make_shared<ZarvSelfViewController>();
        page->setArticleId(id);
        if (!name.empty()) page->setArticleName(name);
        nav = showInNavigation(page, true);
        // This page's own request, not one of a page opened before it.
        if (wait) runUntil([&] { return sentCount(kPage) > asked && lastSent(kPage)->answered; });
        return page;
    }
    // Looks at the latest request for the path only. An earlier answered request satisfies it too,
    // so where a path is asked repeatedly a caller must know that the new request is out, or
    // compare counts instead. The first check covers a path that was not asked yet.
    void answered(const char* path) {
        runUntil([&] { return lastSent(path) && lastSent(path)->answered; });
    }
    // Looked up anew on each call, so it is the table shown at that moment. It is dereferenced
    // unchecked and needs a page that shows one.
    ui::TableView& table() { return *shownTable(page->view()); }
    // Scrolls to the top first, because the tab buttons may have been scrolled away by an earlier
    // step. A failed assertion here returns from this helper only; the calling test goes on.
    void showTab(const char* title) {
        table().setContentOffset(table().minimumContentOffset());
        ASSERT_TRUE(tapText(page->view(), title));
        finishAnimations();
    }

    std::shared_ptr<ZarvSelfViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<fnd::Value> changes;
    // Declared after `changes`, so it is destroyed before the vector that its handler writes to.
    fnd::ObserverToken hookToken;
};

TEST_F(ItemPageTest, TitleHeadAndCircleComeWithTheFirstReply) {
    server.hold(kPage);
    open(1001, "", false);
    // Waits for the request to reach the server, so the checks that follow see a page that has
    // asked but has no reply yet.
    runUntil([&] { return server.heldCount(kPage) == 1; });
    EXPECT_TRUE(isShown(page->view(), "物品"));
    // Nothing to toggle before the reply tells the state.
    tap(findById<ui::Button>(page->view(), "item.hook"));
    EXPECT_EQ(sentCount(kHook), 0u);
    server.release(kPage);
    answered(kPage);

    EXPECT_TRUE(isShown(page->view(), "复古旁轴相机"));
    EXPECT_TRUE(isShown(page->view(), "中Zarv 1288"));
    EXPECT_TRUE(isShown(page->view(), "认证 36"));
    EXPECT_TRUE(isShown(page->view(), "中Zarv"));
    EXPECT_TRUE(isShown(page->view(), "帖子 · 23"));
    EXPECT_TRUE(isShown(page->view(), "商品 · 12"));
    const auto sent = *lastSent(kPage);
    // The first request has type 0 and fills both tabs; paging later sends 1 for posts or 2 for
    // goods.
    for (auto [key, value] : {std::pair{"articleid", "1001"}, {"type", "0"}, {"start", "0"}, {"size", "10"}})
        EXPECT_EQ(sent.param(key), value) << key;
    EXPECT_TRUE(isShown(page->view(), "胶片相机"));
    // With the circle row the head is 248 high; without it, as on the goods tab below, it is 191,
    // so the row takes 57.
    EXPECT_DOUBLE_EQ(table().tableHeaderView()->frame().height(), 248);
    EXPECT_EQ(table().numberOfRows(0), 10);

    // The goods tab: the same replies, no request, the circle row cut off.
    showTab("商品 · 12");
    EXPECT_EQ(sentCount(kPage), 1u);
    EXPECT_DOUBLE_EQ(table().tableHeaderView()->frame().height(), 191);
    // The first row must start right where the shortened head ends, or a gap of the circle row's
    // height would remain.
    EXPECT_DOUBLE_EQ(table().rectForRow(ui::IndexPath::forRow(0, 0)).minY(), 191);
    // Back to the posts, as the circle row can be tapped only on this tab.
    showTab("帖子 · 23");

    // The circle row opens the circle home.
    ASSERT_TRUE(tapText(page->view(), "胶片相机"));
    finishAnimations();
    auto circle = std::dynamic_pointer_cast<ZoomMainViewController>(nav->topViewController());
    ASSERT_TRUE(circle);
    // The circle home asks for that circle.
    runUntil([&] { return sentCount("comm/info.json") > 0; });
    EXPECT_EQ(lastSent("comm/info.json")->param("commid"), "14");
}

TEST_F(ItemPageTest, TheShownTabIsPlumAndMarkedTheOtherGrey) {
    open(1001);
    const ui::Color plum = rgb(74, 69, 89), grey = rgb(153, 153, 153);
    struct Case {
        const char* tab;
        ui::Color posts, goods;
        double markX;
    };
    // The page opens on the posts, so the goods come first and the second case is a real switch
    // back. The mark moves by half of the 375 width: 187.5 for goods, 0 for posts.
    for (const Case& c : {Case{"商品 · 12", grey, plum, 375 / 2.0}, Case{"帖子 · 23", plum, grey, 0}}) {
        showTab(c.tab);
        EXPECT_EQ(buttonTitled(page->view(), "帖子 · 23")->titleColorForState(ui::Normal), c.posts) << c.tab;
        EXPECT_EQ(buttonTitled(page->view(), "商品 · 12")->titleColorForState(ui::Normal), c.goods) << c.tab;
        EXPECT_EQ(findById(page->view(), "tabs.underline")->frame().minX(), c.markX) << c.tab;
    }
}

// The opener's name is a part of the item's full name, so the last check also relies on texts
// being compared whole: finding the short name inside the long one would fail it.
TEST_F(ItemPageTest, AnOpenersNameIsTheTitleUntilTheReply) {
    server.hold(kPage);
    open(1001, "旁轴", false);
    runUntil([&] { return server.heldCount(kPage) == 1; });
    EXPECT_TRUE(isShown(page->view(), "旁轴"));
    server.release(kPage);
    answered(kPage);
    EXPECT_TRUE(isShown(page->view(), "复古旁轴相机"));
    EXPECT_TRUE(isNotShown(page->view(), "旁轴"));
}

// A reply without the item is the page's all the same: the title stays, the head stays empty, and
// the hook button is styled from the reply's flag and toggles from it.
TEST_F(ItemPageTest, AReplyWithoutTheItemKeepsTheTitleAndAnEmptyHeadAndStylesTheHookFromItsFlag) {
    struct Case {
        const char* name;  // the opener's
        int flag;
        const char* title;
        const char* button;
        const char* sentType;
    };
    // The type sent equals the flag the page was told. Flag 1 is not hooked, so the tap hooks with
    // type 1; flag 2 is hooked, so the tap takes it back with type 2. The two cases also cover a
    // title from the opener and the default one.
    for (const Case& c : {Case{"", 1, "物品", "中Zarv", "1"}, Case{"旅行杯", 2, "旅行杯", "已中Zarv", "2"}}) {
        SCOPED_TRACE(c.button);
        server.reply(kPage, Reply::envelope(200, "", {{"flag", c.flag}}));
        open(7, c.name);
        finishAnimations();
        EXPECT_FALSE(page->showsLoadFailure());
        // Compares the complete list of shown texts, so a stray text in the head would fail too.
        // The two count labels are missing from it because they are empty, which the next checks
        // confirm by id.
        EXPECT_EQ(shownTexts(page->view()), (std::vector<std::string>{c.title, c.button, "帖子 · 0", "商品 · 0"}));
        EXPECT_EQ(findById<ui::Label>(page->view(), "item.hookedCount")->text(), "");
        EXPECT_EQ(findById<ui::Label>(page->view(), "item.verifiedCount")->text(), "");
        EXPECT_EQ(page->flag(), c.flag);
        ASSERT_TRUE(tapText(page->view(), c.button));
        answered(kHook);
        EXPECT_EQ(lastSent(kHook)->param("type"), c.sentType);
        // Both references go before the next case, which opens a new page with a different flag.
        nav.reset();
        page.reset();
    }
}

TEST_F(ItemPageTest, WithoutCircleTheHeadStaysShortAndTheHookSendsNoCircle) {
    // The reply has the item and the flag but no `community`, which is what leaves the circle row
    // out.
    server.reply(kPage, Reply::envelope(200, "", {{"flag", 1}, {"am", {{"id", 7}, {"name", "旅行杯"}}}}));
    open(7);
    EXPECT_TRUE(isShown(page->view(), "旅行杯"));
    EXPECT_TRUE(isShown(page->view(), "中Zarv"));
    EXPECT_DOUBLE_EQ(table().tableHeaderView()->frame().height(), 191);
    // Where the circle row would be, a tap opens nothing.
    const ui::Point row = findById(page->view(), "item.circleRow")->convertPointTo({100, 28}, window().get());
    ui::GestureDispatcher::tapAt(*window(), row);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);

    ASSERT_TRUE(tapText(page->view(), "中Zarv"));
    answered(kHook);
    EXPECT_EQ(lastSent(kHook)->param("type"), "1");
    // With a circle the hook carries its id, 14 for the demo item; here the parameter must be left
    // out and not sent empty.
    EXPECT_FALSE(lastSent(kHook)->hasParam("commid"));
}

TEST_F(ItemPageTest, ACachedFirstPageAndTheServersLeaveEachRecordOnce) {
    open(1001);
    bool written = false;
    // Cache writes finish later than the reply. The page is left only after the pending ones are
    // done, so that the second page finds its copy.
    CacheManager::afterPendingWrites([&] { written = true; });
    runUntil([&] { return written; });
    nav->popViewController(false);
    page.reset();
    // With the answer held back, the rows that show next can only come from the cache.
    server.hold(kPage);
    open(1001, "", false);
    // The cached page shows at once.
    runUntil([&] { return shownRowCount(page->view()) == 10; });
    EXPECT_TRUE(isShown(page->view(), "复古旁轴相机"));
    server.release(kPage);
    answered(kPage);
    // Ten and not twenty: the server's first page takes the place of the cached one and is not
    // added to it. The same goes for the group, which would have five rows if its two posts were
    // added again.
    EXPECT_EQ(table().numberOfRows(0), 10);
    EXPECT_EQ(table().numberOfRows(1), 3);  // the group's title and its two posts
    showTab("商品 · 12");
    EXPECT_EQ(table().numberOfRows(0), 10);
}

// A copy of the item from the cache outlives an answer that never comes (the client's notice tells),
// not the server saying the item is gone.
TEST_F(ItemPageTest, ACachedItemStaysWithoutAnAnswerAndGoesWhenTheServerSaysItIsGone) {
    open(1001);
    waitForCacheWrites();
    nav->popViewController(false);
    page.reset();
    // Takes the notices shown so far out of the way, so the wait below ends only on one raised by
    // the lost connection.
    newOverlayTexts();
    server.replyOnce(kPage, Reply::closeConnection());
    open(1001, "", false);
    runUntil([&] { return !newOverlayTexts().empty(); });
    EXPECT_TRUE(isShown(page->view(), "中Zarv 1288"));
    // The failure text belongs to a page that has nothing to show. Here the cached item stays and
    // the overlay notice is all that tells of the failure.
    EXPECT_TRUE(isNotShown(page->view(), "网络连接失败"));

    nav->popViewController(false);
    page.reset();
    // This one is an answer, with its code in the envelope, and not a broken connection, so the
    // cached copy must give way to the server's message.
    server.replyOnce(kPage, Reply::envelope(404, "物品不存在"));
    open(1001, "", false);
    runUntil([&] { return isShown(page->view(), "物品不存在"); });
    EXPECT_TRUE(isNotShown(page->view(), "中Zarv 1288"));
}

TEST_F(ItemPageTest, HookTogglesAfterEachAnswerAndAnnouncesOnlySuccess) {
    open(7);
    server.hold(kHook);
    ASSERT_TRUE(tapText(page->view(), "中Zarv"));
    EXPECT_TRUE(isShown(page->view(), "中Zarv"));  // restyled once the button has shrunk
    // After 100 ms the shrinking is over: the button has its new text and the spring back to full
    // size is still running, so its settings can be read here.
    advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(isShown(page->view(), "已中Zarv"));
    auto springs = ui::Animation::running();
    ASSERT_FALSE(springs.empty());
    EXPECT_EQ(springs.back().kind, "spring");
    EXPECT_DOUBLE_EQ(springs.back().duration, 0.3);
    EXPECT_DOUBLE_EQ(springs.back().damping, 0.8);
    EXPECT_DOUBLE_EQ(springs.back().velocity, 0.8);
    // A tap while the toggle is out is ignored.
    tapText(page->view(), "已中Zarv");
    runUntil([&] { return server.heldCount(kHook) == 1; });
    EXPECT_EQ(sentCount(kHook), 1u);
    auto first = *lastSent(kHook);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.param("articleid"), "7");
    EXPECT_EQ(first.param("type"), "1");
    EXPECT_EQ(first.param("commid"), "14");
    // The button has already changed, but nothing is announced until the server has accepted the
    // toggle.
    EXPECT_TRUE(changes.empty());
    server.release(kHook);
    answered(kHook);
    ASSERT_EQ(changes.size(), 1u);
    // The announced state is the type that was sent: 1 after hooking, 2 after taking it back.
    EXPECT_EQ(changes[0], fnd::Value::dict({{"articleid", 7}, {"state", 1}}));

    ASSERT_TRUE(tapText(page->view(), "已中Zarv"));
    finishAnimations();
    answered(kHook);
    EXPECT_EQ(sentCount(kHook), 2u);
    EXPECT_EQ(lastSent(kHook)->param("type"), "2");
    // Only hooking tells the circle. Taking it back sends no `commid`, although this item has a
    // circle.
    EXPECT_FALSE(lastSent(kHook)->hasParam("commid"));
    EXPECT_TRUE(isShown(page->view(), "中Zarv"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], fnd::Value::dict({{"articleid", 7}, {"state", 2}}));
    // The counts stay as the page was opened.
    EXPECT_TRUE(isShown(page->view(), "中Zarv 1288"));
}

TEST_F(ItemPageTest, AFailedToggleRestoresTheButtonAndSignedOutAsksToSignIn) {
    open(7);
    // The error is queued and then held, so the test first sees the button changed ahead of the
    // answer and then sees it changed back.
    server.replyOnce(kHook, Reply::envelope(500, "服务器开小差了"));
    server.hold(kHook);
    ASSERT_TRUE(tapText(page->view(), "中Zarv"));
    finishAnimations();
    EXPECT_TRUE(isShown(page->view(), "已中Zarv"));
    server.release(kHook);
    answered(kHook);
    EXPECT_TRUE(isShown(page->view(), "中Zarv"));
    EXPECT_TRUE(isNotShown(page->view(), "已中Zarv"));
    EXPECT_TRUE(changes.empty());
    // The next tap hooks again.
    ASSERT_TRUE(tapText(page->view(), "中Zarv"));
    answered(kHook);
    finishAnimations();
    EXPECT_EQ(lastSent(kHook)->param("type"), "1");

    // Signing out happens while the page is open, so the login state has to be read at the tap and
    // not when the page loads.
    QAVLoginUtil::setLoginState(false);
    const size_t before = sentCount(kHook);
    ASSERT_TRUE(tapText(page->view(), "已中Zarv"));
    finishAnimations();
    EXPECT_FALSE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty());
    // Gives a request sent by mistake the time to go out; comparing the counts right after the tap
    // could miss it.
    runUntilIdle();
    EXPECT_EQ(sentCount(kHook), before);
    EXPECT_TRUE(isShown(page->view(), "已中Zarv"));
}

TEST_F(ItemPageTest, LoadMoreAsksForTheShownTabAndGrowsOnlyIt) {
    open(1001);
    ASSERT_EQ(table().numberOfRows(1), 3);
    // Later pages carry both lists (the other one is that tab's first page again) and no groups.
    const json later = {{"totalt", 23}, {"totalp", 12}, {"thm", posts(40011, 10)}, {"phm", goodsList(30111, 2)}};
    server.replyOnce(kPage, Reply::envelope(200, "", later));
    pullUp(table());
    runUntil([&] { return sentCount(kPage) == 2 && lastSent(kPage)->answered; });
    // Lets the footer's refreshing end before rows and footers are counted.
    advance(std::chrono::milliseconds(500));
    auto sent = *lastSent(kPage);
    EXPECT_EQ(sent.param("type"), "1");
    EXPECT_EQ(sent.param("start"), "10");
    EXPECT_EQ(table().numberOfRows(0), 20);
    // The groups stay as the first page brought them.
    EXPECT_EQ(table().numberOfSections(), 2);
    EXPECT_EQ(table().numberOfRows(1), 3);
    EXPECT_TRUE(findViewByText(rowCell(table(), 1, 0), "胶片的相关帖子"));

    showTab("商品 · 12");
    // The posts' reply also carried two goods. They must not be added here, or this tab would skip
    // ahead without having been pulled; its next request still starts at 10.
    EXPECT_EQ(table().numberOfRows(0), 10);
    EXPECT_EQ(findAll<RefreshBackFooter>(shownTable(page->view())).size(), 1u);
    server.replyOnce(kPage, Reply::envelope(200, "", later));
    pullUp(table());
    runUntil([&] { return sentCount(kPage) == 3 && lastSent(kPage)->answered; });
    advance(std::chrono::milliseconds(500));
    sent = *lastSent(kPage);
    EXPECT_EQ(sent.param("type"), "2");
    EXPECT_EQ(sent.param("start"), "10");
    ASSERT_EQ(table().numberOfRows(0), 12);
    EXPECT_TRUE(isShown(rowCell(table(), 0, 11), "商品 30112"));
    // All twelve goods are there: no more paging on this tab; the posts tab pages on.
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty());
    showTab("帖子 · 23");
    EXPECT_EQ(table().numberOfRows(0), 20);
    EXPECT_EQ(findAll<RefreshBackFooter>(shownTable(page->view())).size(), 1u);

    // A failed page only ends the footer's refreshing.
    server.replyOnce(kPage, Reply::httpError(500));
    pullUp(table());
    runUntil([&] { return sentCount(kPage) == 4 && lastSent(kPage)->answered; });
    advance(std::chrono::milliseconds(500));
    EXPECT_EQ(table().numberOfRows(0), 20);
    const auto footers = findAll<RefreshBackFooter>(shownTable(page->view()));
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_EQ(footers[0]->state(), RefreshState::Idle);
}

TEST_F(ItemPageTest, SectionsAndRowHeightsFollowTheGroups) {
    struct Case {
        const char* name;
        json othert, otherp;
        bool goodsTab;
        // Row 0 is the group's title with 60, then come its records with 127 each. When the
        // group's total exceeds the records sent, the last row has a button for more and grows by
        // 40 to 167: 3 of 10 does, 3 of 3 does not.
        std::vector<double> groupRows;  // heights of section 1, empty when there is none
    };
    const json none = json::array();
    const std::vector<Case> cases = {
        {"both empty, posts", none, none, false, {}},
        {"both empty, goods", none, none, true, {}},
        {"goods 3 of 3", none, json::array({{{"word", {{"id", 9}, {"name", "镜头"}}}, {"phm", goodsList(20, 3)}, {"totalp", 3}}}),
         true, {60, 127, 127, 127}},
        {"goods 3 of 10", none, json::array({{{"word", {{"id", 9}, {"name", "镜头"}}}, {"phm", goodsList(20, 3)}, {"totalp", 10}}}),
         true, {60, 127, 127, 167}},
        // A first group without records leaves the first place to the second.
        {"second group only", none,
         json::array({{{"word", {{"id", 8}, {"name", "机身"}}}, {"phm", json::array()}, {"totalp", 0}},
                      {{"word", {{"id", 9}, {"name", "镜头"}}}, {"phm", goodsList(20, 3)}, {"totalp", 3}}}),
         true, {60, 127, 127, 127}},
    };
    for (const auto& c : cases) {
        // The main lists hold 2 of 2 on both tabs, so they are complete and the cases differ only
        // in their groups. A case with empty groups must leave one section.
        server.reply(kPage, Reply::envelope(200, "", {{"flag", 1}, {"am", {{"id", 1001}}}, {"totalt", 2}, {"totalp", 2}, {"thm", posts(1, 2)},
                                                      {"phm", goodsList(1, 2)}, {"othert", c.othert}, {"otherp", c.otherp}}));
        // The same item is opened in each case, so open() waiting for one more answered request
        // keeps a case from reading the reply of the one before.
        open(1001);
        if (c.goodsTab) showTab("商品 · 2");
        else {
            // The main list's last row has no bottom line only as the last of all the posts.
            for (int64_t r : {0, 1}) {
                auto row = std::dynamic_pointer_cast<ZoomTopicCell>(rowCell(table(), 0, r));
                ASSERT_TRUE(row);
                EXPECT_EQ(row->bottomLineView()->isHidden(), r == 1) << c.name;
            }
        }
        EXPECT_EQ(table().numberOfSections(), c.groupRows.empty() ? 1 : 2) << c.name;
        for (size_t r = 0; r < c.groupRows.size(); ++r)
            EXPECT_DOUBLE_EQ(table().rectForRow(ui::IndexPath::forRow(static_cast<int64_t>(r), 1)).height(), c.groupRows[r])
                << c.name << " row " << r;
        if (!c.groupRows.empty()) {
            auto title = rowCell(table(), 1, 0);
            EXPECT_TRUE(findViewByText(title, "镜头的相关商品")) << c.name;
            // Row 3 is the third and last record, since the title takes row 0.
            auto last = std::dynamic_pointer_cast<LiebiaoCell>(rowCell(table(), 1, 3));
            ASSERT_TRUE(last);
            // The button must show exactly when the last height differs from the plain 127. The
            // result of isShown is turned into a bool so that it can be compared.
            EXPECT_EQ(bool(isShown(last, "查看更多")), c.groupRows.back() != 127) << c.name;
        }
        // Leaves the page without animation, so the next case starts from a new one.
        nav->popViewController(false);
        finishAnimations();
    }
}

TEST_F(ItemPageTest, MoreButtonsOpenTheWordListsForThisItem) {
    open(1001);
    // Posts: "胶片" 2 of 5; its last row leaves 3 out.
    ASSERT_EQ(table().numberOfRows(1), 3);
    EXPECT_TRUE(findViewByText(rowCell(table(), 1, 0), "胶片的相关帖子"));
    auto lastPost = std::dynamic_pointer_cast<ZoomTopicCell>(rowCell(table(), 1, 2));
    ASSERT_TRUE(lastPost);
    ASSERT_TRUE(isShown(lastPost, "查看更多"));
    ASSERT_TRUE(tapText(lastPost, "查看更多"));
    finishAnimations();
    auto posts = std::dynamic_pointer_cast<TopicListViewController>(nav->topViewController());
    ASSERT_TRUE(posts);
    EXPECT_TRUE(isShown(posts->view(), "胶片相关的帖子"));
    answered("topic/getByArticleWord.json");
    // The list needs both ids: the word comes from the group's record and the item from the page.
    EXPECT_EQ(lastSent("topic/getByArticleWord.json")->param("wordid"), "301");
    EXPECT_EQ(lastSent("topic/getByArticleWord.json")->param("articleid"), "1001");
    // The page's own word record was copied, not changed.
    EXPECT_FALSE(page->postGroup(0).word.value().contains("articleid"));
    nav->popViewController(false);
    finishAnimations();

    // Goods: "镜头" 3 of 10.
    showTab("商品 · 12");
    // Row 3 again, after the title: the last of the three goods sent for this word.
    auto lastGoods = std::dynamic_pointer_cast<LiebiaoCell>(rowCell(table(), 1, 3));
    ASSERT_TRUE(lastGoods);
    ASSERT_TRUE(tapText(lastGoods, "查看更多"));
    finishAnimations();
    auto goods = std::dynamic_pointer_cast<TeJieViewController>(nav->topViewController());
    ASSERT_TRUE(goods);
    EXPECT_TRUE(isShown(goods->view(), "镜头的相关商品"));
    // The goods of that word for this item.
    answered("product/getByArticleWord.json");
    EXPECT_EQ(lastSent("product/getByArticleWord.json")->param("wordid"), "302");
    EXPECT_EQ(lastSent("product/getByArticleWord.json")->param("articleid"), "1001");
}

TEST_F(ItemPageTest, EachGroupsRowsOpenTheirOwnRecordsOnEitherTab) {
    // One posts group and two goods groups: the groups under the main list follow the shown tab.
    const auto group = [](int wordId, const char* name, const char* rowsKey, const json& rows, const char* totalKey) {
        return json{{"word", {{"id", wordId}, {"name", name}}}, {rowsKey, rows}, {totalKey, 2}};
    };
    // The main lists count from 1, the first groups from 101 and the second goods group from 201,
    // so a record's number tells which list a row was filled from.
    server.reply(kPage, Reply::envelope(200, "", {{"flag", 1}, {"am", {{"id", 1001}}}, {"totalt", 2}, {"totalp", 2}, {"thm", posts(1, 2)},
                                                  {"phm", goodsList(1, 2)},
                                                  {"othert", json::array({group(301, "胶片", "thm", posts(101, 2), "totalt")})},
                                                  {"otherp", json::array({group(301, "胶片", "phm", goodsList(101, 2), "totalp"),
                                                                          group(302, "镜头", "phm", goodsList(201, 2), "totalp")})}}));
    open(1001);
    struct Case {
        const char* tab;
        int64_t sections;
        int64_t section;
        const char* title;
        int64_t row;
        const char* record;
        const char* request;
        const char* key;
        const char* id;
    };
    // Section 0 is the main list, so group g is section g + 1, and record r of it is row r + 1
    // below the title. Section 2, row 2 on the goods tab is thus the second record of the second
    // group: 201 + 1 = 202.
    const Case cases[] = {
        {"帖子 · 2", 2, 1, "胶片的相关帖子", 1, "帖子 101", "topic/info.json", "tid", "101"},
        {"帖子 · 2", 2, 1, "胶片的相关帖子", 2, "帖子 102", "topic/info.json", "tid", "102"},
        {"商品 · 2", 3, 1, "胶片的相关商品", 1, "商品 101", "product/info.json", "productid", "101"},
        {"商品 · 2", 3, 2, "镜头的相关商品", 2, "商品 202", "product/info.json", "productid", "202"},
    };
    for (const Case& c : cases) {
        showTab(c.tab);
        EXPECT_EQ(table().numberOfSections(), c.sections) << c.record;
        EXPECT_TRUE(findViewByText(rowCell(table(), c.section, 0), c.title)) << c.record;
        auto row = rowCell(table(), c.section, c.row);
        ASSERT_TRUE(isShown(row, c.record)) << c.record;
        // Several cases ask the same path, so the wait needs a request beyond those counted here;
        // the last one sent may belong to the case before.
        const size_t before = sentCount(c.request);
        ASSERT_TRUE(tap(row));
        finishAnimations();
        ASSERT_NE(nav->topViewController(), page) << c.record;
        runUntil([&] { return sentCount(c.request) > before; });
        EXPECT_EQ(lastSent(c.request)->param(c.key), c.id) << c.record;
        nav->popViewController(false);
        finishAnimations();
    }
}

TEST_F(ItemPageTest, RowTapsOpenThePostTheAuthorOrGoThroughTheGoodsRouter) {
    open(1001);
    // The group title does nothing.
    tap(rowCell(table(), 1, 0));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);

    // Row 1 is the second post, so a page that always opened the first one would be caught.
    ASSERT_TRUE(tap(rowCell(table(), 0, 1)));
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->fromType(), 6u);
    // The detail page loads the post it was opened for.
    runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "40002"; });
    ASSERT_TRUE(lastSent("topic/info.json"));
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "40002");
    nav->popViewController(false);
    finishAnimations();

    // The author's picture lies inside the row but has its own tap: it must open the user and not
    // the post.
    auto author = std::dynamic_pointer_cast<ZoomTopicCell>(rowCell(table(), 0, 0));
    ASSERT_TRUE(tap(author->headImageView()));
    finishAnimations();
    auto user = std::dynamic_pointer_cast<TadeViewController>(nav->topViewController());
    ASSERT_TRUE(user);
    // The user's page loads the user it was opened for.
    runUntil([&] { return lastSent("user/hisPage.json") && lastSent("user/hisPage.json")->param("touid") == "1001"; });
    ASSERT_TRUE(lastSent("user/hisPage.json"));
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "1001");
    nav->popViewController(false);
    finishAnimations();

    // Counts requests to any path, so a tab switch that asked for something other than the page
    // would show as well.
    const size_t requests = sent().count();
    showTab("商品 · 12");
    runUntilIdle();
    EXPECT_EQ(sent().count(), requests);  // switching tabs asks nothing
    ASSERT_TRUE(tap(rowCell(table(), 0, 0)));
    finishAnimations();
    auto goods = std::dynamic_pointer_cast<ShangPinController>(nav->topViewController());
    ASSERT_TRUE(goods);
    // The goods page loads the goods it was opened for.
    runUntil([&] { return lastSent("product/info.json") && lastSent("product/info.json")->param("productid") == "3401"; });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3401");
}

}  // namespace
}  // namespace zarv::test
