/*
 * Drives the signed-in user's home page through its real table, chips, sheets and navigation, with
 * a scripted server in place of the network. Most tests set a reply, open the page, wait for the
 * answer, then compare what is on screen and what was sent. The fixture finds cells and overlays
 * anew at each call, since a reload may replace them. Order matters throughout: a reply has to be
 * set before the action that asks for it, and a request is held first when a test looks at the
 * time before its answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CacheManager.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Mall/ShoppingCartViewController.h"
#include "Order/MyOrderFatherController.h"
#include "Post/TieZiDetailViewController.h"
#include "Profile/BianjiController.h"
#include "Profile/FansViewController.h"
#include "Profile/HomePageMainViewController.h"
#include "Profile/HuiTieViewController.h"
#include "Profile/LevelRuleViewController.h"
#include "Profile/MyCloselyViewController.h"
#include "Profile/MyShezhiCell.h"
#include "Profile/MyZhongZarvViewCell.h"
#include "Profile/NotLoggedInHomeViewController.h"
#include "Profile/ShezhiController.h"
#include "Profile/TieziShowController.h"
#include "ProfileTestSupport.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Core/QAVSheetView.h"
#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

// Paths as the page asks for them. Server replies, holds and request counts are keyed by these
// same strings, so a changed path has to change here as well.
constexpr const char* kMyPage = "user/myPage.json";
constexpr const char* kByCategory = "article/getByCategory.json";
constexpr const char* kAttention = "article/attention.json";
constexpr int64_t kUid = 200852;

// Ids start at 11 and follow the chip's position: the chip with tag 1 stands for id 12, which is
// the categoryid the chip test expects. The first entry serves as "all categories".
json categories(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back({{"id", 11 + i}, {"name", "类" + std::to_string(i)}});
    return list;
}

// Builds the data part of the page's reply. total is separate from the number of articles on
// purpose: a total above the rows sent makes the load-more row appear, for example 3 articles with
// total 10 leave 7 to load.
json myPage(const json& articles, int64_t total, const json& categorys = categories(2), const std::string& nick = "王小曼") {
    return {{"articles", articles},
            {"categorys", categorys},
            {"showOrder", 1},
            {"total", total},
            {"share", "https://zarv.example/invite"},
            {"uinfo", {{"uid", kUid}, {"nick", nick}, {"head", ""}, {"city", "北京"}, {"fans", 236}}}};
}

// Shared ground of the tests: it owns the page and its navigation controller and reads the table
// by section: 0 header, 1 category strip, 2 hooked items, 3 load-more row, 4 settings row.
class MePageTest : public AppTest {
protected:
    // The page and its controller are let go before the base class tears down, so that neither
    // outlives the app surroundings they were shown in.
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // Two separate facts make a signed-in user: the stored record, which gives the uid, and the
    // flag. Tests that set one alone get a page that sends nothing (flag only) or a visitor under
    // the cover (record only).
    void signIn() {
        storeUser(kUid);
        fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    }
    void open() {
        page = std::make_shared<HomePageMainViewController>();
        nav = showInNavigation(page);
    }
    // Waits until the app has handled the reply of the latest request to path.
    void answered(const char* path) {
        // The latest request is looked up again on each turn, so the wait also covers a request
        // that has not gone out yet when none was sent to the path before. After an earlier
        // answered one it can end at once; tests that must see a new request compare sentCount or
        // heldCount.
        runUntil([&] {
            auto s = lastSent(path);
            return s && s->answered;
        });
        // Being answered concerns the request; the turns that follow let the page draw the result
        // before the caller looks at it.
        runUntilIdle();
    }
    void serveMyPage(const json& reply) { server.reply(kMyPage, Reply::envelope(200, "", reply)); }
    ui::TableView& table() { return *shownTable(page->view()); }
    std::shared_ptr<MypageChoseCell> chips() { return std::dynamic_pointer_cast<MypageChoseCell>(cellAt(table(), 1, 0)); }
    // Chips are found by tag among the strip's subviews, since the strip may hold other views too.
    // Null when no chip has that tag. The strip must be on the page, as its lookup is dereferenced
    // unchecked.
    std::shared_ptr<ChoseBtn> chip(int i) {
        for (auto& v : findById<ui::ScrollView>(chips(), "me.categoryStrip")->subviews())
            if (auto c = std::dynamic_pointer_cast<ChoseBtn>(v); c && c->tag() == i) return c;
        return nullptr;
    }
    // The hooked items shown, by the number in their names ("物品 7"), in reading order.
    std::vector<int64_t> shownIds() {
        std::vector<int64_t> ids;
        // With no items, section 2 still has one row, the placeholder, which is another cell
        // class. The first row's class therefore tells an empty list from a filled one.
        if (!std::dynamic_pointer_cast<MyZhongZarvCell>(cellAt(table(), 2, 0))) return ids;
        for (int64_t r = 0; r < table().numberOfRows(2); ++r)
            for (const auto& name : rowTexts(table(), ui::IndexPath::forRow(r, 2)))
                if (name.rfind("物品 ", 0) == 0) ids.push_back(std::stoll(name.substr(std::string("物品 ").size())));
        return ids;
    }
    // The load-more row's title, "" when there is none.
    std::string moreShown() {
        if (table().numberOfRows(3) == 0) return "";
        const auto texts = rowTexts(table(), ui::IndexPath::forRow(0, 3));
        return texts.empty() ? "" : texts.front();
    }
    std::shared_ptr<JiazaiMoreViewCell> moreRow() { return std::dynamic_pointer_cast<JiazaiMoreViewCell>(cellAt(table(), 3, 0)); }
    // False when there is no load-more row, so ASSERT_TRUE(tapMore()) also proves that the row is
    // there. The text is searched by its fixed part because the count behind it changes.
    bool tapMore() {
        auto row = moreRow();
        return row && tap(findAllByTextContaining(row, "点击加载更多").front());
    }
    // Pulls the list down from its top.
    void refresh() {
        advance(std::chrono::seconds(1));  // the header back at rest from the last pull
        // The pull has to begin at the top of the list; a test may have left it scrolled, and the
        // top is the table's own minimum offset rather than zero.
        table().setContentOffset(table().minimumContentOffset());
        pullToRefresh(table());
    }
    // The cover over the page while nobody is signed in.
    std::shared_ptr<NotLoggedInHomeViewController> cover() {
        // The cover is looked for among the child controllers, not the views: while it fades out
        // after a sign-in its view is still in the tree.
        for (const auto& child : page->childViewControllers())
            if (auto c = std::dynamic_pointer_cast<NotLoggedInHomeViewController>(child)) return c;
        return nullptr;
    }
    std::shared_ptr<QAVSheetAlertView> itemSheet() {
        auto sheets = findAll<QAVSheetAlertView>(page->view());
        for (auto& s : sheets)
            if (!s->isDismissing()) return s;
        return nullptr;
    }
    std::vector<std::string> sheetTitles() {
        std::vector<std::string> titles;
        if (auto s = itemSheet())
            for (auto& b : s->buttons()) titles.push_back(b->titleForState(ui::Normal));
        return titles;
    }
    // Taps slot `slot` of hooked-items row `row`.
    bool tapItem(int64_t row, size_t slot) {
        auto cell = std::dynamic_pointer_cast<MyZhongZarvCell>(cellAt(table(), 2, row));
        return cell && tap(cell->myImageView(slot));
    }

    std::shared_ptr<HomePageMainViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(MePageTest, LoadsOnlyWithAUserAndNoLaterCopyReplacesTheServersPage) {
    // The flag without a user record: there is no uid to ask with, so opening the page sends
    // nothing.
    fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    open();
    runUntilIdle();
    EXPECT_EQ(sentCount(kMyPage), 0u);

    signIn();
    serveMyPage(myPage(hookedEntries(1, 4), 4, categories(3)));
    // Opening sent no request, so the first load has to come from a pull once the user is stored.
    refresh();
    answered(kMyPage);
    auto sent = lastSent(kMyPage);
    EXPECT_EQ(sent->method, "GET");
    EXPECT_EQ(sent->param("uid"), std::to_string(kUid));
    auto defaults = fnd::UserDefaults::standard();
    // The reply is also kept outside the page: the nick and the invitation link go to the user
    // defaults.
    EXPECT_EQ(defaults->stringForKey("selfnick"), "王小曼");
    EXPECT_EQ(defaults->stringForKey("AppShareURLStr"), "https://zarv.example/invite");
    EXPECT_EQ(page->titleStr(), "Zarv");
    EXPECT_DOUBLE_EQ(rowHeight(table(), 0, 0), 303);  // with the orders line
    EXPECT_TRUE(isShown(cellAt(table(), 0, 0), "王小曼"));

    // A chip narrows the items; the next full reload's cached page is older than the server's
    // page shown and is passed over: the chosen items stay until the server's page replaces them.
    server.reply(kByCategory, Reply::envelope(200, "", {{"articles", hookedEntries(50, 1)}, {"total", 1}}));
    ASSERT_TRUE(tap(chip(1)));
    answered(kByCategory);
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{50}));
    bool written = false;
    // The first reply must be in the cache before the next reload. Without this wait there might
    // be no cached page to pass over, and the check below would hold for the wrong reason.
    CacheManager::afterPendingWrites([&] { written = true; });
    runUntil([&] { return written; });
    serveMyPage(myPage(hookedEntries(70, 2), 2, categories(3), "王小曼二"));
    // Holding the reply opens a gap in which only the cached page can arrive. The list must still
    // show 50 and chip 1 there; items 1 to 4 would mean that the older copy had replaced the
    // chosen ones.
    server.hold(kMyPage);
    refresh();
    runUntil([&] { return server.heldCount(kMyPage) == 1; });
    runUntilIdle();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{50}));
    EXPECT_EQ(chips()->choseBtn(), chip(1));
    server.release(kMyPage);
    answered(kMyPage);
    // The server's page replaces everything at once: the items, the chip, which goes back to the
    // first, and the stored nick.
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{70, 71}));
    EXPECT_EQ(chips()->choseBtn(), chip(0));
    EXPECT_EQ(defaults->stringForKey("selfnick"), "王小曼二");
}

TEST_F(MePageTest, SectionsAndRowHeightsFollowTheItemsAndTheTotal) {
    signIn();
    // The page starts empty, so each case below is reached by a reload from the case before it,
    // which also covers growing from the placeholder and shrinking again.
    serveMyPage(myPage(json::array(), 0));
    open();
    answered(kMyPage);
    const double itemRow = 124;  // a row of three items on a 375-point screen
    // One page size with the table it should give. heights has one entry per row of section 2 and
    // so fixes the row count too.
    struct Case {
        int n;
        int64_t total;
        std::vector<double> heights;       // of section 2
        std::vector<size_t> slotsShown;    // per row (empty for the placeholder)
        std::string more;                  // the load-more row's title, "" for none
    };
    // Items fill rows of three: 7 make rows of 3, 3 and 1. The last row gets 10 points more when
    // it closes the list, 124 + 10; with 3 of 10 shown the load-more row follows, so the row stays
    // at 124 and the title counts 10 - 3 = 7.
    const Case cases[] = {
        {0, 0, {222.65625}, {}, ""},  // the placeholder
        {7, 7, {itemRow, itemRow, itemRow + 10}, {3, 3, 1}, ""},
        {3, 10, {itemRow}, {3}, "点击加载更多  (7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.total);
        serveMyPage(myPage(hookedEntries(1, c.n), c.total));
        refresh();
        answered(kMyPage);
        ASSERT_EQ(table().numberOfSections(), 6);
        EXPECT_DOUBLE_EQ(rowHeight(table(), 0, 0), 303);
        ASSERT_EQ(table().numberOfRows(2), static_cast<int64_t>(c.heights.size()));
        for (size_t r = 0; r < c.heights.size(); ++r) EXPECT_DOUBLE_EQ(rowHeight(table(), 2, r), c.heights[r]) << r;
        // The placeholder has a height but no slots, so it is checked by its class. The two class
        // names differ by one word: MyZhongZarvViewCell is the placeholder, MyZhongZarvCell a row
        // of items.
        if (c.slotsShown.empty()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<MyZhongZarvViewCell>(cellAt(table(), 2, 0)));
        }
        for (size_t r = 0; r < c.slotsShown.size(); ++r) {
            auto cell = std::dynamic_pointer_cast<MyZhongZarvCell>(cellAt(table(), 2, r));
            ASSERT_TRUE(cell);
            // Slots fill from the left and the rest are hidden: with one item in the row, slot 0
            // shows and slots 1 and 2 do not.
            for (size_t s = 0; s < 3; ++s) EXPECT_EQ(cell->myView(s)->isHidden(), s >= c.slotsShown[r]) << r << s;
        }
        // The load-more row is a section of its own with one row or none, so the sections after it
        // keep their numbers.
        ASSERT_EQ(table().numberOfRows(3), c.more.empty() ? 0 : 1);
        if (!c.more.empty()) {
            EXPECT_DOUBLE_EQ(rowHeight(table(), 3, 0), 50);
            EXPECT_EQ(moreShown(), c.more);
        }
        EXPECT_DOUBLE_EQ(rowHeight(table(), 4, 0), 58);
        EXPECT_DOUBLE_EQ(rowHeight(table(), 5, 0), 10);
    }
}

// The page's total is the server's; a total set on the page rules the more row at the next drawing.
TEST_F(MePageTest, TheTotalIsTheServersAndATotalSetRulesTheMoreRow) {
    signIn();
    serveMyPage(myPage(hookedEntries(1, 3), 10));
    open();
    answered(kMyPage);
    EXPECT_EQ(page->totalNum(), 10);
    EXPECT_EQ(moreShown(), "点击加载更多  (7)");

    // Three items are held throughout, so the title follows the total alone: 5 - 3 = 2. Setting
    // the number does not redraw the row; the table has to be reloaded.
    page->setTotalNum(5);
    table().reloadData();
    runUntilIdle();
    EXPECT_EQ(moreShown(), "点击加载更多  (2)");

    // Now the total equals the rows held and nothing is left to load: the row goes, and its place
    // as the end of the list passes to the last row of items.
    page->setTotalNum(3);
    table().reloadData();
    runUntilIdle();
    EXPECT_EQ(moreShown(), "");
    EXPECT_DOUBLE_EQ(rowHeight(table(), 2, 0), 124 + 10);  // the last row of items closes the list
}

TEST_F(MePageTest, ChipsLoadTheirCategoryMoreContinuesItAndAFullReloadStartsOver) {
    signIn();
    // Six categories make the strip wider than the screen: the last chip's right edge lies at 425,
    // which the scrolling checks further down need.
    serveMyPage(myPage(hookedEntries(1, 3), 3, categories(6)));
    open();
    answered(kMyPage);

    // Two rows of five, so that a load-more row is left for the next step: 5 - 2 = 3.
    server.reply(kByCategory, Reply::envelope(200, "", {{"articles", hookedEntries(40, 2)}, {"total", 5}}));
    ASSERT_TRUE(tap(chip(1)));
    answered(kByCategory);
    auto sent = lastSent(kByCategory);
    EXPECT_EQ(sent->method, "GET");
    EXPECT_EQ(sent->param("categoryid"), "12");
    EXPECT_EQ(sent->param("uid"), std::to_string(kUid));
    // A category's first page asks for 6 from 0, while load-more asks for 21 from the number of
    // rows held.
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "6");
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{40, 41}));
    EXPECT_EQ(moreShown(), "点击加载更多  (3)");
    EXPECT_EQ(chips()->choseBtn(), chip(1));  // the list reload keeps the choice

    // More of the same category: 21 from the rows held; the server's grown total is not taken.
    server.reply(kByCategory, Reply::envelope(200, "", {{"articles", hookedEntries(42, 1)}, {"total", 99}}));
    ASSERT_TRUE(tapMore());
    EXPECT_TRUE(moreRow()->juhua()->isAnimating());
    answered(kByCategory);
    sent = lastSent(kByCategory);
    EXPECT_EQ(sent->param("categoryid"), "12");
    EXPECT_EQ(sent->param("start"), "2");
    EXPECT_EQ(sent->param("size"), "21");
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{40, 41, 42}));
    // The total kept is the 5 of the category's first page: 5 - 3 = 2. Had the 99 been taken, the
    // title would say 96.
    EXPECT_EQ(moreShown(), "点击加载更多  (2)");
    EXPECT_FALSE(moreRow()->juhua()->isAnimating());

    // A failed load-more stops the spinner too.
    server.replyOnce(kByCategory, Reply::httpError(500));
    ASSERT_TRUE(tapMore());
    answered(kByCategory);
    EXPECT_FALSE(moreRow()->juhua()->isAnimating());
    EXPECT_TRUE(moreRow()->juhua()->isHidden());

    // A chip near the right edge brings itself 70 points in; the last one never scrolls.
    auto strip = findById<ui::ScrollView>(chips(), "me.categoryStrip");
    // The chip's right edge should end 70 points inside the 375-point screen, at 305. It lies at
    // 353, so the strip moves by 353 - 305 = 48.
    ASSERT_TRUE(tap(chip(4)));  // right edge 353: 48 points too far right
    finishAnimations();
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 48);
    scrollTo(*strip, {60, 0});
    // By the rule for the other chips this one would move the strip on by 365 - 305 = 60, to 120.
    // The offset staying at 60 shows that the last chip is exempt.
    ASSERT_TRUE(tap(chip(5)));  // the last, right edge 365 on screen
    finishAnimations();
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 60);
    // The chips tapped for the scrolling have sent requests of their own. They are answered before
    // the reload, so that the result below is the reload's alone.
    answered(kByCategory);

    refresh();
    answered(kMyPage);
    // The reload resets the choice as well as the list. Otherwise the strip would name a category
    // while all items are shown.
    EXPECT_EQ(chips()->choseBtn(), chip(0));  // back on all categories
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(MePageTest, RepliesOlderThanTheLatestListRequestAreDropped) {
    signIn();
    serveMyPage(myPage(hookedEntries(1, 3), 3));
    open();
    answered(kMyPage);

    // A full reload still out when a chip is chosen.
    server.hold(kMyPage);
    refresh();
    runUntil([&] { return server.heldCount(kMyPage) == 1; });
    runUntilIdle();  // the cached page
    server.reply(kByCategory, Reply::envelope(200, "", {{"articles", hookedEntries(40, 2)}, {"total", 2}}));
    ASSERT_TRUE(tap(chip(1)));
    answered(kByCategory);
    server.release(kMyPage);
    answered(kMyPage);
    // The held reply carries items 1 to 3 and the first chip. Neither may show, since the chip was
    // chosen after that request went out.
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{40, 41}));
    EXPECT_EQ(chips()->choseBtn(), chip(1));

    // A load-more still out when a chip is chosen.
    serveMyPage(myPage(hookedEntries(1, 3), 9));
    refresh();
    answered(kMyPage);
    server.hold(kByCategory);
    ASSERT_TRUE(tapMore());
    // Waiting for the first held request before tapping the chip fixes the order: load-more is the
    // older one, the chip's the newer.
    runUntil([&] { return server.heldCount(kByCategory) == 1; });
    ASSERT_TRUE(tap(chip(1)));
    runUntil([&] { return server.heldCount(kByCategory) == 2; });
    server.release(kByCategory);
    runUntil([&] { return sent().count(kByCategory) >= 2 && lastSent(kByCategory)->answered; });
    runUntilIdle();
    // Both held requests get the same two items. Taking the load-more reply as well would add its
    // rows, so a list of exactly 40 and 41 shows that one reply was used.
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{40, 41}));
}

TEST_F(MePageTest, TheItemSheetOffersTheOriginalOnlyWithAPostAndUnhookingCanBeUndoneByAFailure) {
    signIn();
    // Item 7 stands in the list twice, with 8 between: removing by id alone would take both
    // copies, and the order after a failure shows whether the entry went back to its own place.
    // The second argument is the post's id, 0 for an item without a post.
    json entries = json::array({hookedEntry(7, 900), hookedEntry(8, 0), hookedEntry(7, 900)});
    serveMyPage(myPage(entries, 3));
    open();
    answered(kMyPage);

    ASSERT_TRUE(tapItem(0, 1));
    // Item 8 has no post, so the sheet leaves out "查看原文", the entry that opens one.
    EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"去解Zarv", "取消中Zarv"}));
    itemSheet()->dismissSelf();
    finishAnimations();
    ASSERT_TRUE(tapItem(0, 0));
    EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"查看原文", "去解Zarv", "取消中Zarv"}));
    ASSERT_TRUE(tapText(itemSheet(), "查看原文"));
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(post);
    runUntil([&] { return lastSent("topic/info.json").has_value(); });
    // The post opened is the item's own, 900, and not the item's id, 7.
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "900");
    nav->popViewController(false);
    finishAnimations();

    // Unhooking removes the first copy at once; the other copy takes no taps while the request is
    // out; a failure puts the entry back where it was.
    server.reply(kAttention, Reply::envelope(400, "操作失败"));
    // With the reply held, the list can be seen as it is between the tap and the answer: the row
    // goes before the server has agreed.
    server.hold(kAttention);
    ASSERT_TRUE(tapItem(0, 0));
    ASSERT_TRUE(tapText(itemSheet(), "取消中Zarv"));
    finishAnimations();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{8, 7}));
    // Three items with total 3 become two with total 2. Had the total stayed at 3, a row for one
    // more item would appear.
    EXPECT_EQ(moreShown(), "");  // the total went down with it
    runUntil([&] { return server.heldCount(kAttention) == 1; });
    auto sentUnhook = lastSent(kAttention);
    EXPECT_EQ(sentUnhook->method, "POST");
    EXPECT_EQ(sentUnhook->param("articleid"), "7");
    EXPECT_EQ(sentUnhook->param("type"), "2");
    EXPECT_FALSE(sentUnhook->hasParam("commid"));
    // Slot 1 now holds the second copy of 7. It stands for the same article as the request still
    // out, so tapping it opens no sheet.
    ASSERT_TRUE(tapItem(0, 1));
    EXPECT_FALSE(itemSheet());
    server.release(kAttention);
    answered(kAttention);
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{7, 8, 7}));
    EXPECT_EQ(moreShown(), "");  // and back up
    // Once the request is answered the block on the article is lifted, even though it failed: the
    // second copy, back in slot 2, opens its sheet again.
    ASSERT_TRUE(tapItem(0, 2));
    EXPECT_TRUE(itemSheet());
    itemSheet()->dismissSelf();
    finishAnimations();

    // A success keeps it removed.
    server.reply(kAttention, Reply::envelope(200, ""));
    ASSERT_TRUE(tapItem(0, 0));
    ASSERT_TRUE(tapText(itemSheet(), "取消中Zarv"));
    answered(kAttention);
    finishAnimations();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{8, 7}));
}

TEST_F(MePageTest, TheCoverLiesOverThePageWhileNobodyIsSignedIn) {
    storeUser(kUid);  // a visitor: an id, not signed in
    serveMyPage(myPage(hookedEntries(1, 2), 2));
    open();
    answered(kMyPage);  // the visitor's data loads under the cover
    // The local variable hides the fixture's method of the same name, hence this->cover() further
    // down. It also keeps the old cover reachable while it fades, when the page has already given
    // it up.
    auto cover = this->cover();
    ASSERT_TRUE(cover);
    EXPECT_TRUE(isShown(page->view(), "登录后查看你的晒物、收藏和中Zarv"));
    EXPECT_EQ(cover->view()->superview(), page->view());
    // Being the last subview puts the cover on top, so it hides the list loaded beneath.
    EXPECT_EQ(page->view()->subviews().back(), cover->view());

    const size_t before = sentCount(kMyPage);
    fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    // The flag is set before the notification, as the page reacts to it on the spot: alpha is 0 at
    // once, while the view itself leaves the tree when the fade is over.
    fnd::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
    EXPECT_DOUBLE_EQ(cover->view()->alpha(), 0);
    EXPECT_TRUE(cover->view()->superview());  // fading
    advance(std::chrono::milliseconds(300));
    runUntilIdle();
    EXPECT_FALSE(cover->view()->superview());
    EXPECT_FALSE(this->cover());
    EXPECT_TRUE(isNotShown(page->view(), "登录后查看你的晒物、收藏和中Zarv"));
    // Signing in asks for the page once more, exactly once: the data under the cover was a
    // visitor's.
    EXPECT_EQ(sentCount(kMyPage), before + 1);
    answered(kMyPage);
    cover.reset();

    // Signing out brings the cover back within the call; nothing is run or waited for before the
    // checks.
    QAVLoginUtil::setLoginState(false);
    ASSERT_TRUE(this->cover());
    EXPECT_EQ(this->cover()->view()->superview(), page->view());
    EXPECT_TRUE(isShown(page->view(), "登录后查看你的晒物、收藏和中Zarv"));
}

// Signing out and in as someone else: the page comes back at its top, with the new user's
// header and items, wherever the last user left the list.
TEST_F(MePageTest, ANewSignInShowsTheNewUsersHeaderFromTheTop) {
    signIn();
    // Twelve items make four rows, enough to scroll the header out of sight.
    serveMyPage(myPage(hookedEntries(1, 12), 12));
    open();
    answered(kMyPage);
    const double top = table().minimumContentOffset().y;
    scrollTo(table(), {0, 700});
    ASSERT_FALSE(findViewByText(page->view(), "王小曼"));

    QAVLoginUtil::setLoginState(false);
    EXPECT_DOUBLE_EQ(table().contentOffset().y, top);
    // Scrolled down a second time, so that the return to the top below is the work of the sign-in
    // and not left over from the sign-out.
    scrollTo(table(), {0, 700});  // under the cover, as the last user left it

    // Record, flag and reply are all in place before the notification, since that is what starts
    // the reload.
    storeUser(200731);
    fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    serveMyPage(myPage(hookedEntries(40, 3), 3, categories(2), "爱摄影的小林"));
    fnd::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
    advance(std::chrono::milliseconds(300));
    answered(kMyPage);
    EXPECT_DOUBLE_EQ(table().contentOffset().y, top);
    EXPECT_TRUE(findViewByText(page->view(), "爱摄影的小林"));
    // Taken from the table directly, then checked for being visible: the new items must be in
    // sight at the restored offset, not merely in the data.
    auto items = std::dynamic_pointer_cast<MyZhongZarvCell>(table().cellForRow(ui::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(items);
    EXPECT_TRUE(isVisible(*items));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{40, 41, 42}));
}

TEST_F(MePageTest, SavingTheProfileEditorShowsTheProfileAsTheServerNowHasIt) {
    signIn();
    serveMyPage(myPage(json::array(), 0));
    open();
    answered(kMyPage);
    // Looked up at each use, because the reload after a save may bring another cell.
    auto head = [&] { return std::dynamic_pointer_cast<MyHeadViewCell>(cellAt(table(), 0, 0)); };
    EXPECT_TRUE(isShown(head(), "王小曼"));
    server.reply("user/edit.json", Reply::envelope(200, ""));
    // One save and the reply to the page's read after it. The cases build on each other: the
    // second begins with the nick the first has left.
    struct Case {
        const char* name;
        Reply myPageReply;
        const char* nick;  // shown once the editor has closed
        std::vector<std::string> overlays;  // the client's failure message, where there is one
    };
    // A body that is not JSON makes the read fail although the save went through. The header then
    // keeps the nick it had and the failure message is shown.
    const Case cases[] = {
        {"the new profile", Reply::envelope(200, "", myPage(json::array(), 0, categories(2), "王小曼二")), "王小曼二", {}},
        {"a failed read keeps it", Reply::raw("<html>", "text/html"), "王小曼二", {"网络连接失败"}},
    };
    for (const auto& c : cases) {
        // The user area opens the editor, which reads the profile itself.
        ASSERT_TRUE(tapText(head(), c.name == cases[0].name ? "王小曼" : "王小曼二")) << c.name;
        finishAnimations();
        auto editor = std::dynamic_pointer_cast<BianjiController>(nav->topViewController());
        ASSERT_TRUE(editor) << c.name;
        answered(kMyPage);
        const size_t asked = sentCount(kMyPage);
        // Set after the editor's own read has been answered and counted, so that the new reply can
        // only go to the read that follows the save.
        server.reply(kMyPage, c.myPageReply);
        ASSERT_TRUE(tapText(editor->view(), "保存")) << c.name;
        editor.reset();
        answered("user/edit.json");
        finishAnimations();
        answered(kMyPage);
        // One request beyond the editor's: the page asks again and does not take over what was
        // typed.
        EXPECT_EQ(sentCount(kMyPage), asked + 1) << c.name;
        EXPECT_EQ(nav->topViewController(), page) << c.name;
        EXPECT_TRUE(isShown(head(), c.nick)) << c.name;
        EXPECT_EQ(shownHUDTexts(window()), c.overlays) << c.name;
    }
}

TEST_F(MePageTest, SettingsOpenOverTheDarkenedScreenFromTheRowAndFromTheCover) {
    storeUser(kUid);
    serveMyPage(myPage(json::array(), 0));
    open();
    answered(kMyPage);
    // Used for both ways into the settings. It dismisses them at the end, so the second opening
    // starts from the bare page. A failed ASSERT inside leaves the lambda, not the test.
    auto check = [&] {
        auto modal = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(modal);
        EXPECT_TRUE(modal->isNavigationBarHidden());
        auto settings = std::dynamic_pointer_cast<ShezhiController>(modal->topViewController());
        ASSERT_TRUE(settings);
        EXPECT_FALSE(settings->isFirst());  // its entry has played
        auto backdrop = findById<ui::ImageView>(settings->view(), "settings.backdrop");
        ASSERT_TRUE(backdrop && backdrop->image());
        // The backdrop is as wide as the screen, 375 points, as a picture of the whole screen
        // behind the settings would be.
        EXPECT_DOUBLE_EQ(backdrop->image()->size().width, 375);
        modal->dismissViewController(false);
        finishAnimations();
    };
    // The visitor's way in: the settings row lies under the cover, which therefore has a button of
    // its own.
    ASSERT_TRUE(tap(findById<ui::Button>(cover()->view(), "guest.settings")));
    finishAnimations();
    check();

    fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    fnd::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
    // The cover has to finish fading before the row beneath it can be tapped.
    advance(std::chrono::milliseconds(300));
    answered(kMyPage);
    ASSERT_TRUE(tap(std::dynamic_pointer_cast<MyShezhiCell>(cellAt(table(), 4, 0))));
    finishAnimations();
    check();
}

TEST_F(MePageTest, HeaderEventsOpenTheirPages) {
    // Before any user record the avatar only reports the error.
    fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    open();
    auto header = [&] { return std::dynamic_pointer_cast<MyHeadViewCell>(cellAt(table(), 0, 0)); };
    ASSERT_TRUE(findAll<ui::ProgressHUD>(page->view()).empty());
    ASSERT_TRUE(tap(header()->userIcon()));
    EXPECT_EQ(shownHUDTexts(page->view()), std::vector<std::string>{"信息错误"});
    EXPECT_EQ(nav->topViewController(), page);
    // Gives the message time to go away before the reload.
    advance(std::chrono::seconds(3));

    signIn();
    auto record = myPage(json::array(), 0);
    // The avatar case opens this picture and looks for its address, so the record needs one;
    // myPage leaves it empty.
    record["uinfo"]["head"] = "https://zarv.example/h.png";
    serveMyPage(record);
    refresh();
    answered(kMyPage);

    // target finds the view to tap in the header cell of the moment, and check judges the page
    // that opened. Both are functions because neither exists yet when the table is written.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>(MyHeadViewCell&)> target;
        std::function<void(const std::shared_ptr<ui::ViewController>&)> check;
    };
    const Case cases[] = {
        {"user area", [](MyHeadViewCell& c) { return findViewByText(c.shared_from_this(), "王小曼"); },
         [&](auto top) {
             auto p = std::dynamic_pointer_cast<BianjiController>(top);
             ASSERT_TRUE(p);
             // A save in the editor reaches the Me page: it asks for the profile again.
             auto delegate = p->delegate();
             ASSERT_TRUE(delegate);
             const size_t before = sentCount(kMyPage);
             auto save = std::make_shared<ui::Button>();
             delegate->bianjicontrollerWithBianjiController(*p, *save);
             runUntil([&] { return sentCount(kMyPage) > before; });
         }},
        {"avatar", [](MyHeadViewCell& c) { return c.userIcon(); },
         [](auto top) {
             auto p = std::dynamic_pointer_cast<PhotoOneShowViewController>(top);
             ASSERT_TRUE(p);
             // The picture alone: no mark to select it.
             EXPECT_TRUE(std::ranges::none_of(findAll<ui::Button>(p->view()), [](const auto& b) {
                 auto mark = b->currentBackgroundImage();
                 return mark && mark->name().starts_with("选择照片");
             }));
             EXPECT_TRUE(std::ranges::any_of(findAll<ui::ImageView>(p->view()),
                                             [](const auto& v) { return v->imageURL() == "https://zarv.example/h.png"; }));
         }},
        {"posts", [](MyHeadViewCell& c) { return c.fatieBtn(); },
         [&](auto top) {
             auto p = std::dynamic_pointer_cast<TieziShowController>(top);
             ASSERT_TRUE(p);
             // Posts, favourites and likes open the same controller class, so the class alone
             // proves little; the title and the request tell them apart.
             EXPECT_TRUE(isShown(p->view(), "我的晒物"));
             EXPECT_TRUE(lastSent("topic/myTopic.json"));
         }},
        {"comments", [](MyHeadViewCell& c) { return c.huitieBtn(); },
         [&](auto top) {
             auto p = std::dynamic_pointer_cast<HuiTieViewController>(top);
             ASSERT_TRUE(p);
             EXPECT_TRUE(isShown(p->view(), "我的评论"));
             EXPECT_TRUE(lastSent("reply/myReply.json"));
         }},
        {"favourites", [](MyHeadViewCell& c) { return c.shoucangBtn(); },
         [&](auto top) {
             auto p = std::dynamic_pointer_cast<TieziShowController>(top);
             ASSERT_TRUE(p);
             EXPECT_TRUE(isShown(p->view(), "我收藏的"));
             auto sent = lastSent("topic/myCollOrPar.json");
             ASSERT_TRUE(sent);
             EXPECT_EQ(sent->param("type"), "1");
         }},
        {"likes", [](MyHeadViewCell& c) { return c.zanBtn(); },
         [&](auto top) {
             auto p = std::dynamic_pointer_cast<TieziShowController>(top);
             ASSERT_TRUE(p);
             EXPECT_TRUE(isShown(p->view(), "我赞过的"));
             // Favourites have used this path already. The type is what shows a new request: 2
             // here, 1 for the earlier one.
             auto sent = lastSent("topic/myCollOrPar.json");
             ASSERT_TRUE(sent);
             EXPECT_EQ(sent->param("type"), "2");
         }},
        {"orders", [](MyHeadViewCell& c) { return c.myDingdanBtn(); },
         [](auto top) {
             EXPECT_TRUE(std::dynamic_pointer_cast<MyOrderFatherController>(top));
         }},
        {"cart", [](MyHeadViewCell& c) { return buttonTitled(c.shared_from_this(), "购物车"); },
         [](auto top) { EXPECT_TRUE(std::dynamic_pointer_cast<ShoppingCartViewController>(top)); }},
        {"fans", [](MyHeadViewCell& c) { return c.fansView(); },
         [&](auto top) {
             ASSERT_TRUE(std::dynamic_pointer_cast<FansViewController>(top));
             EXPECT_TRUE(isShown(top->view(), "粉丝"));
             auto sent = lastSent("care/fans.json");
             ASSERT_TRUE(sent);
             EXPECT_EQ(sent->param("touid"), std::to_string(kUid));
         }},
        {"follows", [](MyHeadViewCell& c) { return c.careView(); },
         [&](auto top) {
             auto p = std::dynamic_pointer_cast<MyCloselyViewController>(top);
             ASSERT_TRUE(p);
             runUntil([&] { return lastSent("store/list.json").has_value(); });
             EXPECT_EQ(lastSent("store/list.json")->param("touid"), std::to_string(kUid));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tap(c.target(*header())));
        finishAnimations();
        c.check(nav->topViewController());
        // Each page is popped again, so that every case starts from the header.
        nav->popViewController(false);
        finishAnimations();
    }
}

TEST_F(MePageTest, TheInvitationButtonFollowsProductsOnlineAndWeiboOnlyReportsTheShare) {
    signIn();
    serveMyPage(myPage(json::array(), 0));
    open();
    answered(kMyPage);
    // The tab's root shows no button on the left.
    EXPECT_TRUE(findById<ui::Button>(page->view(), "nav.back")->isHidden());
    EXPECT_FALSE(findById(page->view(), "nav.invite"));
    fnd::UserDefaults::standard()->setBool(true, "Products_Online");
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    // The page is already on screen, so its appearance is repeated by hand to make it read the
    // changed settings.
    page->viewWillAppear(false);
    auto left = findById<ui::Button>(page->view(), "nav.invite");
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->isHidden());

    ASSERT_TRUE(tap(left));
    // The sheet is looked for in the window, since it lies over the whole screen and not inside
    // the page's view.
    auto sheets = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(isShown(sheets[0], "邀请朋友"));
    ASSERT_TRUE(tapText(sheets[0], "新浪微博"));
    finishAnimations();
    answered("share/info.json");
    EXPECT_EQ(sentCount("share/info.json"), 1u);
    auto report = lastSent("share/info.json");
    EXPECT_EQ(report->method, "POST");
    // The report carries the channel and the user in one value, here "wb_friend_200852".
    EXPECT_EQ(report->param("c"), "wb_friend_" + std::to_string(kUid));
    advance(std::chrono::seconds(3));
}

}  // namespace
}  // namespace zarv::test
