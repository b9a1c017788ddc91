/*
 * Drives the community tab and the theme list through a scripted server, then checks both the
 * requests sent and the rows, texts or pages shown. A tab test scripts its answers first where it
 * needs particular ones, calls open() to fill the shared page and nav, then acts by taps and
 * pulls. settle() between steps lets answers, animations and refresh controls finish, so the next
 * look at the list isn't taken halfway. Request counts run on through a test, so a second visit to
 * a page is proven by a count of 2. The theme list tests keep their page and navigation controller
 * as locals and empty the controller themselves.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFinders.h"
#include "Widgets/TagImageView.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "Core/CacheManager.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Circle/ActivityListController.h"
#include "Circle/CustomTitleView.h"
#include "Circle/ExpertViewCell.h"
#include "Circle/NewCommunityViewController.h"
#include "Circle/TableChoseView.h"
#include "Home/TopicSpecialViewController.h"
#include "MediaFixtures.h"
#include "Widgets/PostViewCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/FansViewController.h"
#include "Profile/TadeViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Publish/SendTopicViewController.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Widgets/LoopSlideView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/UserImageView.h"
#include "foundation/Files.h"
#include "services/PhotoLibrary.h"
#include "ui/GestureDispatcher.h"
#include "ui/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The same strings script an answer and look up the requests sent, so a path changed here changes
// on both sides at once.
constexpr const char* kCommunityHome = "tab/home2160.json";
constexpr const char* kCares = "tab/cares.json";
constexpr const char* kThemes = "topic/themeList.json";

// Text and author follow from the id, so a check can name them without a lookup: post 12 reads
// "帖子12" and its author's uid is 900 + 12 = 912. Type 4 alone carries a video.
json post(int64_t id, int type = 1) {
    json p = {{"id", id}, {"type", type}, {"des", "帖子" + std::to_string(id)}, {"picnum", 1},
              {"pic", {{"img", ""}}}, {"user", {{"uid", 900 + id}, {"nick", "作者"}, {"head", ""}}}};
    if (type == 4) p["video"] = {{"url", "http://127.0.0.1:1/v.mov"}, {"pic", {{"img", ""}}}};
    return p;
}
// Ids run from first to first + count - 1. Starting from an array keeps the answer a list, not
// null, when count is 0.
json communityPosts(int64_t first, int count) {
    json rows = json::array();
    for (int i = 0; i < count; ++i) rows.push_back(post(first + i));
    return rows;
}
// total is independent of the number of rows, so an answer can say that more posts exist than it
// carries. That difference is what the paging tests work with.
json homePage(json rows, int total, json ads = json::array(), json buttons = json::array(), json daren = json::array()) {
    return {{"ads", ads}, {"button", buttons}, {"tabs", json::array()}, {"daren", daren}, {"total", total}, {"datas", rows}};
}
json banner(int type) { return {{"pic", {{"img", ""}}}, {"type", type}, {"item", "1"}, {"share", json::object()}}; }

// Fixture for the tab. A test that never calls open() leaves page and nav null, and the list
// helpers need both a page and a table shown on it.
class CommunityTabTest : public AppTest {
protected:
    // The navigation controller lets go of its pages before the fixture drops its own pointers.
    // The main screen is shared by all tests, so its size is put back here, even after a test that
    // failed at another width.
    void TearDown() override {
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        page.reset();
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }
    // The tab's page, shown and loaded (the first answer applied).
    void open() {
        page = std::make_shared<NewCommunityViewController>();
        nav = showInNavigation(page);
        // Before the first request goes out nothing is unanswered either, so the count keeps the
        // wait from ending at once. Either path will do, as the list can come from the community's
        // posts or the followed users'.
        runUntil([&] { return sentCount(kCommunityHome) + sentCount(kCares) > 0 && sent().unanswered() == 0; });
        runUntilIdle();
    }
    // Waits until no request is unanswered, so a test that holds an answer back releases it before
    // calling this.
    void settle() {
        // The order matters: answers come first, because applying them can start the animations
        // and refresh movements that the later steps bring to an end.
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();
        finishAnimations();
        advance(1s);  // the refresh controls come back to rest
        runUntilIdle();
    }
    // Looks the table up on every call instead of keeping it. The result is dereferenced
    // unchecked, so a table must be on show.
    ui::TableView& list() { return *shownTable(page->view()); }
    // Section 0 is the experts row and section 1 the posts, two to a row: posts 1 and 2 are in row
    // 0, post 3 in row 1. The layout comes first so that the cell exists; a cell of another type
    // gives null.
    std::shared_ptr<PostViewCell> postRow(int64_t row) {
        list().layoutIfNeeded();
        return std::dynamic_pointer_cast<PostViewCell>(list().cellForRow({1, row}));
    }
    // A push or pop may still be moving, so its animation is finished before the stack is asked
    // for its top page.
    std::shared_ptr<ui::ViewController> top() {
        finishAnimations();
        return nav->topViewController();
    }
    // Needed before a step that counts on a page being in the cache, since the write may still be
    // pending when the list already shows the posts.
    void waitForCacheWrites() {
        bool written = false;
        CacheManager::afterPendingWrites([&] { written = true; });
        runUntil([&] { return written; });
    }
    // A failed ASSERT in a helper ends the helper, not the test that called it.
    void pressSort(const std::string& title) {
        ASSERT_TRUE(tapText(page->view(), title));
        settle();
    }
    // The texts of a post row, the row scrolled to the top so that its cards show whole.
    std::vector<std::string> postRowTexts(int64_t row) {
        list().scrollToRow({1, row}, ui::TableViewScrollPosition::Top, false);
        list().layoutIfNeeded();
        return rowTexts(list(), {1, row});
    }
    // The posts the list shows, card by card: each card's text (every card shows its views' count).
    std::vector<std::string> postsShown() {
        // Counting the views' texts counts cards, not rows: 35 posts fill 18 rows, and the hidden
        // right card of the last row adds nothing. The result holds those texts, so it serves for
        // its size rather than for telling posts apart.
        std::vector<std::string> out;
        for (int64_t row = 0; row < list().numberOfRows(1); ++row) {
            const auto texts = postRowTexts(row);
            for (size_t i = 0; i < texts.size(); ++i)
                if (texts[i].rfind("浏览 ", 0) == 0) out.push_back(texts[i]);
        }
        // Reading scrolled the list row by row. It goes back to the top so that the next pull or
        // tap starts from a known place.
        list().setContentOffset(list().minimumContentOffset());
        return out;
    }
    // The text of the last post the list shows.
    std::string lastPostShown() {
        // Each match overwrites the one before, so in a full row the card read last wins. The list
        // must hold a row, since an empty section would ask for row -1.
        std::string last;
        for (auto& text : postRowTexts(list().numberOfRows(1) - 1))
            if (text.rfind("帖子", 0) == 0) last = text;
        list().setContentOffset(list().minimumContentOffset());
        return last;
    }
    std::string firstPostShown() {
        // Leaves row 0 scrolled to the top edge, past the header. Without a post text it gives an
        // empty string, which lets a wait call it over and over until the wanted post appears.
        auto posts = postRowTexts(0);
        for (auto& text : posts)
            if (text.rfind("帖子", 0) == 0) return text;
        return "";
    }
    // The search stays inside the title box, because the title standing there is what tells the
    // mode.
    bool followsChosen() { return findViewByText(findById(page->view(), "page.titleBox"), "关注的人") != nullptr; }
    // The title box answers to "晒物" in both modes, so the same steps lead into the followed users'
    // posts and back to all posts. Without a sign-in no list request follows, and settle() simply
    // finds nothing to wait for.
    void chooseMode(const std::string& title) {
        ASSERT_TRUE(tapText(findById(page->view(), "page.titleBox"), "晒物"));
        finishAnimations();
        auto dropDown = findAll<CustomTitleView>(page->view());
        ASSERT_EQ(dropDown.size(), 1u);
        ASSERT_TRUE(tapText(dropDown[0], title));
        settle();
    }
    // Answers any page of the list from `posts` rows numbered by their place, `total` in all.
    void servePaged(int* total) {
        // The handler keeps the pointer, not the number, so a test can raise the total between
        // requests and the next answer follows it. The int must live as long as requests may
        // arrive.
        server.onRequest(kCommunityHome, [total](const demo::Request& r) {
            const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size"));
            json rows = json::array();
            // A post's id is its place counted from 1. With a total of 35, start 30 and size 10
            // give posts 31 to 35; a start at or past the total gives no rows.
            for (int i = start; i < std::min(*total, start + size); ++i) rows.push_back(post(i + 1));
            return Reply::envelope(200, "", homePage(rows, *total));
        });
    }

    // Held here as well as by nav, so a test can still ask the tab's page while another page is on
    // top of it.
    std::shared_ptr<NewCommunityViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(CommunityTabTest, TheFirstPageShowsBannersSortBarExpertsAndPostsTwoToARow) {
    struct Case {
        double width;
        size_t heads;
    };
    for (const Case c : {Case{320, 5}, Case{375, 6}, Case{414, 6}}) {
        SCOPED_TRACE(c.width);
        // Set before open(), so the page is built and laid out for this width.
        ui::Screen::main().setSize({c.width, 667});
        open();
        auto sent = lastSent(kCommunityHome);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->param("type"), "0");
        EXPECT_EQ(sent->param("tabid"), "0");
        EXPECT_EQ(sent->param("start"), "0");
        EXPECT_EQ(sent->param("size"), "10");
        ASSERT_EQ(postsShown().size(), 10u);
        // At width 375 the banner is 175 high and the sort bar adds 47.5, about 222.5 in all. The
        // factor's many digits are needed: a rounded 0.4666666667 is off by less than a millionth
        // here, yet by more than EXPECT_DOUBLE_EQ lets pass.
        EXPECT_DOUBLE_EQ(shownTable(page->view())->tableHeaderView()->frame().height(), c.width * 0.46666666865348816 + 47.5);
        EXPECT_DOUBLE_EQ(onlyOne<LoopSlideView>(page->view())->frame().height(), c.width * 0.46666666865348816);
        EXPECT_EQ(list().numberOfRows(0), 1);
        EXPECT_EQ(list().numberOfRows(1), 5);
        // postsShown() has scrolled through the whole list and back, so a layout is needed for the
        // experts row to have its cell again.
        list().layoutIfNeeded();
        auto experts = std::dynamic_pointer_cast<ExpertViewCell>(list().cellForRow({0, 0}));
        ASSERT_TRUE(experts);
        EXPECT_TRUE(isShown(experts, "热门达人"));
        // The number of heads depends on the width: five fit at 320, six at 375 and at 414.
        EXPECT_EQ(findById<ui::View>(experts, "expert.box")->subviews().size(), c.heads);
        // The sort bar's entries at its right, the theme list's first.
        EXPECT_TRUE(isShown(page->view(), "全部活动"));
        EXPECT_FALSE(page->progress() && page->progress()->superview());
        // TearDown runs once, after the last width, so each round clears its own page before the
        // next one opens.
        nav->setViewControllers({}, false);
        nav.reset();
        page.reset();
    }
}

TEST_F(CommunityTabTest, AnOddCountHidesTheLastRightCardAndNoBannersLeaveOnlyTheSortBar) {
    server.reply(kCommunityHome, Reply::envelope(200, "", homePage(communityPosts(1, 3), 3)));
    open();
    EXPECT_EQ(list().numberOfRows(0), 0);  // no experts
    // Three posts need two rows, and the second row has nothing for its right card.
    ASSERT_EQ(list().numberOfRows(1), 2);
    EXPECT_FALSE(postRow(0)->fatherView2()->isHidden());
    EXPECT_TRUE(postRow(1)->fatherView2()->isHidden());
    EXPECT_EQ(shownTable(page->view())->tableHeaderView()->frame().height(), 47.5);
    EXPECT_EQ(onlyOne<LoopSlideView>(page->view())->frame().height(), 0);

    // A tap between the cards of a post row, which no card takes, opens the popular experts.
    storeUser(77);
    auto row = postRow(0);
    // Halfway between the left card's right edge and the right card's left edge: edges at 180 and
    // 190 would give 185.
    const double gapX = (row->fatherView1()->frame().maxX() + row->fatherView2()->frame().minX()) / 2;
    const ui::Point between{gapX, row->bounds().height() / 2};
    // Without a real gap the tap would land on a card and open a post instead.
    ASSERT_LT(row->fatherView1()->frame().maxX(), row->fatherView2()->frame().minX());
    ui::GestureDispatcher::tapAt(*window(), row->convertPointTo(between, nullptr));
    finishAnimations();
    auto fromRow = std::dynamic_pointer_cast<FansViewController>(top());
    ASSERT_TRUE(fromRow);
    EXPECT_TRUE(isShown(fromRow->view(), "热门达人"));
    runUntil([&] { return sentCount("tab/darenList.json") == 1; });
    EXPECT_EQ(lastSent("tab/darenList.json")->param("touid"), "77");
    fromRow->navigationController()->popViewController(false);
    finishAnimations();
    // So does the experts row.
    server.reply(kCommunityHome, Reply::envelope(200, "", homePage(communityPosts(1, 3), 3, json::array(), json::array(),
                                                          json::array({{{"uid", 5}, {"head", ""}}}))));
    // The newly scripted answer reaches the page through a refresh. Its one expert turns section 0
    // from no row into one.
    pullToRefresh(list());
    settle();
    ASSERT_EQ(list().numberOfRows(0), 1);
    list().userSelectRow({0, 0});
    auto experts = std::dynamic_pointer_cast<FansViewController>(top());
    ASSERT_TRUE(experts);
    EXPECT_TRUE(isShown(experts->view(), "热门达人"));
    runUntil([&] { return sentCount("tab/darenList.json") == 2; });
    EXPECT_EQ(lastSent("tab/darenList.json")->param("touid"), "77");
}

// The experts row as a person taps it: its title leads to the popular experts, a head to that
// expert's own page.
TEST_F(CommunityTabTest, TheExpertsRowsTitleOpensTheExpertsAndAHeadThatExpertsPage) {
    server.reply(kCommunityHome, Reply::envelope(200, "", homePage(communityPosts(1, 2), 2, json::array(), json::array(),
                                                          json::array({{{"uid", 5}, {"head", ""}}, {{"uid", 6}, {"head", ""}}}))));
    storeUser(77);
    open();
    list().layoutIfNeeded();
    auto row = list().cellForRow({0, 0});
    ASSERT_TRUE(tapText(row, "热门达人"));
    auto experts = std::dynamic_pointer_cast<FansViewController>(top());
    ASSERT_TRUE(experts);
    runUntil([&] { return sentCount("tab/darenList.json") == 1; });
    EXPECT_EQ(lastSent("tab/darenList.json")->param("touid"), "77");
    nav->popToRootViewController(false);
    settle();

    // The heads come in reading order, so the second is the expert with uid 6, the number the page
    // request must carry.
    auto heads = shownInReadingOrder<UserImageView>(row);
    ASSERT_EQ(heads.size(), 2u);
    ASSERT_TRUE(tap(heads[1]));
    ASSERT_TRUE(std::dynamic_pointer_cast<TadeViewController>(top()));
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "6");
    // Still one request for the experts, from the title's tap: the head's tap didn't open the
    // experts list as well.
    EXPECT_EQ(sentCount("tab/darenList.json"), 1u);
    nav->popToRootViewController(false);
    settle();
}

TEST_F(CommunityTabTest, RefreshKeepsTheLoadedDepthAndTheNextPageStartsAtTheRowsHeld) {
    int total = 35;
    servePaged(&total);
    open();
    // Ten posts are loaded at first, so the pulls take the list to 20, 30 and then 35, the last
    // page being half full.
    for (int i = 0; i < 3; ++i) {
        pullUp(list());
        settle();
    }
    ASSERT_EQ(postsShown().size(), 35u);
    EXPECT_EQ(lastPostShown(), "帖子35");
    // With all 35 posts held there is no next page, so the footer is gone.
    EXPECT_FALSE(onlyOne<RefreshBackFooter>(list().shared_from_this()) != nullptr);

    total = 45;
    pullToRefresh(list());
    settle();
    EXPECT_EQ(lastSent(kCommunityHome)->param("start"), "0");
    // The refresh asks for all 35 held rows in one request. Asking for 10 would cut the list short
    // and throw the reader back up.
    EXPECT_EQ(lastSent(kCommunityHome)->param("size"), "35");
    pullUp(list());
    settle();
    // The new total of 45 exceeds the 35 held, so pulling up works again, and the page size is
    // back to 10.
    EXPECT_EQ(lastSent(kCommunityHome)->param("start"), "35");
    EXPECT_EQ(lastSent(kCommunityHome)->param("size"), "10");
    EXPECT_EQ(postsShown().size(), 45u);
    EXPECT_EQ(lastPostShown(), "帖子45");
}

TEST_F(CommunityTabTest, ATabSelectionNeverLetsTheCachedPageReplaceTheList) {
    int total = 15;
    servePaged(&total);
    open();
    waitForCacheWrites();  // the first page (10 posts) is the cached one
    pullUp(list());
    settle();
    ASSERT_EQ(postsShown().size(), 15u);

    total = 20;  // the tab selection's first page: fifteen of twenty
    server.hold(kCommunityHome);
    page->mainTabBarFirstSelect();  // the tab bar's own call
    // Once the request is held, the server can't have changed the list. Running until idle then
    // gives the cached page its chance to show, and a count of 10 instead of 15 would give it
    // away.
    runUntil([&] { return server.heldCount(kCommunityHome) == 1; });
    runUntilIdle();
    EXPECT_EQ(postsShown().size(), 15u);
    server.release(kCommunityHome);
    settle();
    EXPECT_EQ(postsShown().size(), 15u);

    // A pull-to-refresh passes the cached page over too: the tab selection's fifteen posts are
    // older than the twenty the list holds after another next page, which stay until the
    // server's page replaces them.
    pullUp(list());
    settle();
    ASSERT_EQ(postsShown().size(), 20u);
    server.hold(kCommunityHome);
    pullToRefresh(list());
    runUntil([&] { return server.heldCount(kCommunityHome) == 1; });
    runUntilIdle();
    EXPECT_EQ(postsShown().size(), 20u);
    server.release(kCommunityHome);
    settle();
    EXPECT_EQ(postsShown().size(), 20u);
}

TEST_F(CommunityTabTest, SortsSendTheirTypeAndALaterRequestWinsOverAnEarlierOne) {
    // The first post tells whose answer is on show: type 0 starts at post 100, type 1 at 200 and
    // type 2 at 300.
    server.onRequest(kCommunityHome, [](const demo::Request& r) {
        const int type = std::stoi(r.param("type"));
        return Reply::envelope(200, "", homePage(communityPosts(100 * (type + 1), 4), 4));
    });
    open();
    // A failed sort (nothing cached for it yet) keeps the list and the new sort.
    server.replyOnce(kCommunityHome, Reply::httpError(500));
    pressSort("最Zarv");
    // Post 100 belongs to type 0, so the list is still the old one. The refresh that follows sends
    // type 2, which shows that the failed sort stayed chosen.
    EXPECT_EQ(firstPostShown(), "帖子100");
    pullToRefresh(list());
    settle();
    EXPECT_EQ(lastSent(kCommunityHome)->param("type"), "2");
    EXPECT_EQ(firstPostShown(), "帖子300");
    struct Case {
        std::string title;
        int type;
    };
    // The order makes every press a change from the sort before it, starting from type 2, and ends
    // on type 0 so that both presses of the race below are changes too.
    for (const Case& c : {Case{"最新", 1}, Case{"最Zarv", 2}, Case{"热门", 0}}) {
        pressSort(c.title);
        EXPECT_EQ(lastSent(kCommunityHome)->param("type"), std::to_string(c.type));
        EXPECT_EQ(firstPostShown(), "帖子" + std::to_string(100 * (c.type + 1)));
    }

    // "最新" is slow, "最Zarv" answers first: the late "最新" rows are dropped.
    server.hold(kCommunityHome, [](const demo::Request& r) { return r.param("type") == "1"; });
    // Tapped directly, because pressSort() would settle, and so wait for the answer being held.
    ASSERT_TRUE(tapText(page->view(), "最新"));
    runUntil([&] { return server.heldCount(kCommunityHome) == 1; });
    ASSERT_TRUE(tapText(page->view(), "最Zarv"));
    runUntil([&] { return firstPostShown() == "帖子300"; });
    server.release(kCommunityHome);
    settle();
    EXPECT_EQ(firstPostShown(), "帖子300");

}

TEST_F(CommunityTabTest, FollowsModeNeedsASignInAndShowsItsEmptyState) {
    open();
    // Moves the sort off type 0. Otherwise the type 0 sent on the return to all posts would not
    // show that the change of mode resets it.
    pressSort("最新");
    chooseMode("关注的人");
    // The sheet lies over the whole window rather than inside the page, so the search starts at
    // the window.
    auto sheets = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0]->closeSelf();
    finishAnimations();
    EXPECT_FALSE(followsChosen());
    EXPECT_EQ(sentCount(kCares), 0u);

    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    server.reply(kCares, Reply::envelope(200, "", {{"total", 0}, {"datas", json::array()}}));
    chooseMode("关注的人");
    EXPECT_TRUE(followsChosen());
    auto sent = lastSent(kCares);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "10");
    // The followed users' list has neither banners nor sort bar, so its header has no height, and
    // it has no experts row.
    EXPECT_EQ(shownTable(page->view())->tableHeaderView()->frame().height(), 0);
    EXPECT_EQ(list().numberOfRows(0), 0);
    EXPECT_TRUE(isShown(page->view(), "快去关注Zarv友，一起以Zarv攻Zarv吧"));

    // Back to all posts: hot sort, the empty state goes.
    chooseMode("全部");
    EXPECT_FALSE(followsChosen());
    EXPECT_EQ(lastSent(kCommunityHome)->param("type"), "0");
    EXPECT_TRUE(isNotShown(page->view(), "快去关注Zarv友，一起以Zarv攻Zarv吧"));
}

// Far down the community's posts, the followed users' few posts show from the list's top: a list
// left where the longer one was scrolled to shows nothing.
TEST_F(CommunityTabTest, TheOtherModeShowsItsListFromTheTop) {
    int total = 35;
    servePaged(&total);
    open();
    for (int i = 0; i < 3; ++i) {
        pullUp(list());
        settle();
    }
    list().setContentOffset(list().maximumContentOffset());
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    // Ids from 501 can't be mistaken for the community's posts 1 to 35, so finding "帖子501" proves
    // that the new list is in view.
    server.reply(kCares, Reply::envelope(200, "", {{"total", 2}, {"datas", communityPosts(501, 2)}}));
    chooseMode("关注的人");
    list().layoutIfNeeded();
    EXPECT_TRUE(isShown(page->view(), "帖子501"));
}

TEST_F(CommunityTabTest, CardsBannersAndSortBarEntriesOpenTheirPages) {
    // An entry's c is what the theme request sends as themeid. The two type-2 entries carry
    // different ones, 81 and 82, so the request shows which was used.
    json buttons = json::array({{{"type", 2}, {"name", "书桌"}, {"c", 81}}, {{"type", 3}, {"name", "其他"}, {"c", 9}},
                                {{"type", 2}, {"name", "露营"}, {"c", 82}}, {{"type", 1}, {"name", "全部活动"}, {"c", 0}}});
    // One row with both kinds: the left card's type 4 leads to the video page, the right card's
    // type 1 to the post's detail page.
    json rows = json::array({post(11, 4), post(12)});
    server.reply(kCommunityHome, Reply::envelope(200, "", homePage(rows, 2, json::array({banner(99)}), buttons)));
    open();

    // One banner: no loop; an unknown kind says so.
    EXPECT_FALSE(onlyOne<LoopSlideView>(page->view())->isContinuous());
    // Checked before the tap as well, so that finding the message afterwards shows the tap brought
    // it.
    EXPECT_FALSE(findViewByText(page->view(), "当前版本不支持此功能"));
    ASSERT_TRUE(tap(onlyOne<LoopSlideView>(page->view())));
    EXPECT_TRUE(findViewByText(page->view(), "当前版本不支持此功能"));
    advance(2s);  // the message goes
    runUntilIdle();

    // A type-3 entry does nothing; of two type-2 entries the last one counts.
    ASSERT_TRUE(tapText(page->view(), "其他"));
    EXPECT_EQ(top(), page);
    ASSERT_TRUE(tapText(page->view(), "书桌"));
    auto theme = std::dynamic_pointer_cast<TopicSpecialViewController>(top());
    ASSERT_TRUE(theme);
    runUntil([&] { return sentCount("topic/theme.json") > 0; });
    EXPECT_EQ(lastSent("topic/theme.json")->param("themeid"), "82");
    nav->popToRootViewController(false);
    ASSERT_TRUE(tapText(page->view(), "全部活动"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivityListController>(top()));
    nav->popToRootViewController(false);
    settle();

    // (The post is not the demo's: its page plays nothing once the server says so.)
    server.hold("topic/vInfo.json");
    // The held answer gives the test time to look at the player while it still has the row's own
    // video. It is released before the final settle().
    ASSERT_TRUE(tap(postRow(0)->fatherView1()));
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    runUntil([&] { return sentCount("topic/vInfo.json") > 0; });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "11");
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("banner"), "0");  // not opened from a push
    // It plays the row's video.
    auto player = onlyShown<XYPlayerView>(video->view());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player()->currentItem());
    EXPECT_EQ(player->player()->currentItem()->url(), "http://127.0.0.1:1/v.mov");
    server.release("topic/vInfo.json");
    nav->popToRootViewController(false);
    ASSERT_TRUE(tap(postRow(0)->fatherView2()));
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "12");
    EXPECT_EQ(lastSent("topic/info.json")->param("banner"), "0");
    nav->popToRootViewController(false);
    ASSERT_TRUE(tap(postRow(0)->card2().headImage));
    auto user = std::dynamic_pointer_cast<TadeViewController>(top());
    ASSERT_TRUE(user);
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    // The author of post 12: 900 + 12.
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "912");
    nav->popToRootViewController(false);
    settle();
}

TEST_F(CommunityTabTest, PublishingGoesThroughTheGatePickerCropAndComposer) {
    open();
    // Not signed in yet, so the button brings up a sheet and the tab's page stays on top.
    ASSERT_TRUE(tapText(page->view(), "+"));
    finishAnimations();
    EXPECT_EQ(top(), page);
    auto sheets = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0]->closeSelf();
    finishAnimations();

    QAVLoginUtil::setLoginState(true);
    const auto file = tempDir() / "photo.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(800, 600, 1)));
    // The album and its photo are made in one change, and the picker is opened after the change
    // has run through.
    svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) {
        r.addAssets(r.createAlbum("阳台"), {r.createAssetFromImageFile(file)});
    });
    runUntilIdle();
    ASSERT_TRUE(tapText(page->view(), "+"));
    auto picker = std::dynamic_pointer_cast<PhotoSelectViewController>(top());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(findViewByText(picker->view(), "选择封面图"));
    EXPECT_TRUE(isNotShown(picker->view(), "完成"));  // one photo: a mark goes straight on
    // The album's one photo, picked as a person does: its tile's mark.
    auto pickFirst = [&] {
        // The tile is looked up afresh on each call, because the picker is used twice, with the
        // crop page shown in between. No tile gives false, which fails the caller's ASSERT.
        runUntilIdle();
        auto tile = onlyShown<PhotoSelectView>(picker->view());
        return tile && tap(findById<ui::ImageView>(tile, "select.mark"));
    };
    ASSERT_TRUE(pickFirst());
    // The crop page needn't be there as soon as the mark is tapped, so the stack is asked again
    // until it is.
    runUntil([&] { return std::dynamic_pointer_cast<PhotoCutViewController>(nav->topViewController()) != nullptr; });
    auto cut = std::dynamic_pointer_cast<PhotoCutViewController>(top());
    ASSERT_TRUE(tap(findById(cut->view(), "nav.back")));  // the crop's cancel goes back one page
    EXPECT_EQ(top(), picker);
    ASSERT_TRUE(pickFirst());
    runUntil([&] { return std::dynamic_pointer_cast<PhotoCutViewController>(nav->topViewController()) != nullptr; });
    ASSERT_TRUE(tapText(top()->view(), "确定"));
    auto composer = std::dynamic_pointer_cast<SendTopicViewController>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->sendType(), 1);
    EXPECT_EQ(composer->tid(), 0);
    // It shows the crop's band as the cover, not the picked picture.
    auto cover = onlyShown<TagImageView>(composer->view());
    ASSERT_TRUE(cover);
    const auto band = cover->imageView()->image();
    ASSERT_TRUE(band);
    // The uncut 800 by 600 picture would give 600 / 800 = 0.75, far outside the 0.01 allowed, so
    // this can't pass with the picked picture.
    EXPECT_NEAR(band->size().height / band->size().width, 0.853125, 0.01);
    nav->popToRootViewController(false);
    settle();
}


// Adds nothing to its base; it groups the theme list's tests under a name of their own.
class ThemeListTest : public AppTest {};

TEST_F(ThemeListTest, TwentyThreeThemesLoadAsTenTenAndThreeThenTheFooterGoes) {
    server.onRequest(kThemes, [](const demo::Request& r) {
        const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size"));
        json ts = json::array();
        // Ids follow the place in the whole list: start 20 and size 10 stop at 23 and give themes
        // 520, 521 and 522.
        for (int i = start; i < std::min(23, start + size); ++i) ts.push_back({{"id", 500 + i}, {"head", ""}});
        return Reply::envelope(200, "", {{"total", 23}, {"ts", ts}});
    });
    auto page = std::make_shared<ActivityListController>();
    auto nav = showInNavigation(page);
    std::vector<std::string> starts;
    // The table may not be on show at the first checks, so it is tested for before its rows are
    // counted.
    runUntil([&] { return shownTable(page->view()) && shownTable(page->view())->numberOfRows(0) == 10; });
    auto table = shownTable(page->view());
    for (int64_t expected : {20, 23}) {
        pullUp(*table);
        runUntil([&] { return table->numberOfRows(0) == expected; });
        // Lets the footer come to rest, so that the next pull starts a new load.
        advance(1s);
        runUntilIdle();
    }
    for (const auto& r : sent().requestsFor(kThemes)) starts.push_back(r.param("start") + "/" + r.param("size"));
    // The last request still asks for 10 although 3 are left, and the exact list also rules out a
    // fourth request or a repeated one.
    EXPECT_EQ(starts, (std::vector<std::string>{"0/10", "10/10", "20/10"}));
    EXPECT_FALSE(onlyOne<RefreshBackFooter>(table) != nullptr);
    EXPECT_TRUE(findViewByText(page->view(), "全部活动"));
    // A row opens its theme.
    table->userSelectRow({0, 2});
    finishAnimations();
    auto theme = std::dynamic_pointer_cast<TopicSpecialViewController>(nav->topViewController());
    ASSERT_TRUE(theme);
    runUntil([&] { return sentCount("topic/theme.json") > 0; });
    // The third row, index 2, is theme 500 + 2.
    EXPECT_EQ(lastSent("topic/theme.json")->param("themeid"), "502");
    nav->setViewControllers({}, false);
}

// The list starts under the bar; its pictures are fetched after the pictures asked for at the
// usual priority.
TEST_F(ThemeListTest, TheListStartsUnderTheBarAndItsPicturesGiveWay) {
    std::vector<std::string> started;
    std::map<std::string, ui::ImageCache::LoaderCompletion> held;
    // Keeping each completion instead of calling it leaves the load running for as long as the
    // test wants. The loader refers to the two locals above, so it is taken out before the test
    // ends.
    ui::ImageCache::setLoader([&](const std::string& url, ui::ImageCache::LoaderCompletion done, ui::ImageCache::Progress) {
        started.push_back(url);
        held[url] = std::move(done);
    });
    auto cache = ui::ImageCache::shared();
    // Takes up every loading slot, so whatever is asked for next has to wait and its order can be
    // seen.
    for (size_t i = 0; i < ui::ImageCache::kMaxConcurrentLoads; ++i) cache->loadImage("http://pics/busy" + std::to_string(i), {});
    server.reply(kThemes, Reply::envelope(200, "", {{"total", 2}, {"ts", json::array({{{"id", 1}, {"head", "http://pics/t1.png"}},
                                                                                      {{"id", 2}, {"head", "http://pics/t2.png"}}})}}));
    auto page = std::make_shared<ActivityListController>();
    auto nav = showInNavigation(page);
    runUntil([&] { return shownTable(page->view()) && shownTable(page->view())->numberOfRows(0) == 2; });
    auto table = shownTable(page->view());
    table->layoutIfNeeded();
    // Below the bar's 65 points, 602 of the screen's 667 are left. As the frame itself starts
    // there, no inset is needed to keep the first row clear.
    EXPECT_EQ(table->frame(), ui::Rect(0, 65, 375, 667 - 65));
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(cache->loadsWaiting(), 2u);

    // Asked for last, after both theme pictures are waiting, so that starting first can only come
    // from its priority.
    cache->loadImage("http://pics/now.png", {});
    // Each ended load frees one slot, and running until idle lets the next picture take it before
    // another slot opens. A load that ends without an image frees its slot too.
    for (const char* busy : {"http://pics/busy0", "http://pics/busy1", "http://pics/busy2"}) {
        held.at(busy)(std::nullopt, "gone");
        held.erase(busy);
        runUntilIdle();
    }
    ASSERT_EQ(started.size(), ui::ImageCache::kMaxConcurrentLoads + 3);
    // The usual-priority picture overtakes the two theme pictures, which keep the order of their
    // rows between them.
    EXPECT_EQ(std::vector<std::string>(started.end() - 3, started.end()),
              (std::vector<std::string>{"http://pics/now.png", "http://pics/t1.png", "http://pics/t2.png"}));
    // The loads still held are ended while the loader and its map exist, and what follows from
    // them runs before the loader is removed.
    for (auto& [url, done] : held)
        if (done) done(std::nullopt, "gone");
    runUntilIdle();
    ui::ImageCache::setLoader(nullptr);
    nav->setViewControllers({}, false);
}

}  // namespace
}  // namespace zarv::test
