/*
 * Tests the lists of posts reached from a user's own page: own posts, favourites, likes and a
 * tab's posts, along with batch deletion and the edit mode's marks. One controller class serves
 * four kinds of list by number, and the fixture opens it for a kind, answers its request and reads
 * its rows; the separate favourites and likes pages are tested at the end without that helper.
 * Each list is let go before the next one opens, so that requests and notifications concern one
 * page at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "ScreenFinders.h"
#include "AppTest.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/LiebiaoCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieziShowCell.h"
#include "Post/VideoShowController.h"
#include "Profile/ShoucangController.h"
#include "Profile/TieziShowController.h"
#include "Profile/ZantieController.h"
#include "ProfileTestSupport.h"
#include "Widgets/QAVTableView.h"
#include "foundation/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

namespace zarv::test {
namespace {

using demo::Reply;
using namespace std::chrono_literals;

json post(int64_t id, int type = 0) {
    json p = {{"id", id}, {"title", "帖子 " + std::to_string(id)}, {"pics", json::array()}, {"user", {{"nick", "王小曼"}}}};
    if (type) {
        p["type"] = type;
        p["video"] = {{"url", "https://v.example/" + std::to_string(id) + ".mp4"}};
    }
    return p;
}

// Ids run on from from, so in a list starting at 1 the row r holds the post r + 1.
json postList(int64_t from, int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(post(from + i));
    return list;
}

// Cuts a comma-separated list into a set, for comparing ids whose order does not matter. A set
// also swallows duplicates, so a test that cares about the count has to check the commas itself.
std::set<std::string> split(const std::string& text) {
    std::set<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // At the last part comma is npos and the length far too large; substr stops at the end of
        // the text. "1,3,4" gives "1", "3" and then the rest, "4".
        parts.insert(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

class OwnPostsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);  // the demo data's own account
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void answered(const char* path) {
        runUntil([&] {
            auto s = lastSent(path);
            return s && s->answered;
        });
        runUntilIdle();
        // Lets another half second pass after the reply, so that short animations and delays are
        // over before the next step.
        advance(500ms);
    }
    // path must be the one that kind asks for, or the wait is for a request that does not come.
    // Title, kind and id are set before the page is shown, as its first request depends on them.
    void open(int32_t kind, int64_t id = 0, const char* path = "topic/myTopic.json") {
        page = std::make_shared<TieziShowController>();
        page->setTitleStr("标题");
        page->setTypeNum(kind);
        page->setIdNum(id);
        nav = showInNavigation(page, true);
        answered(path);
    }
    // Without a total the list is complete. A larger one leaves posts to load: serveOwn(3, 13)
    // sends 3 and leaves 10.
    void serveOwn(int n, int total = -1) {
        server.reply("topic/myTopic.json",
                     Reply::envelope(200, "", {{"myTopic", postList(1, n)}, {"total", total < 0 ? n : total}}));
    }
    ui::TableView& table() { return *shownTable(page->view()); }
    // The page's own bar: its title and the edit button ("编辑", "取消" while editing).
    std::shared_ptr<HeadNavigationView> bar() { return findAll<HeadNavigationView>(page->view()).front(); }
    // What the tap does depends on the mode: it marks the row while editing and opens the post
    // otherwise.
    bool tapRow(int64_t row) {
        auto cell = cellAt(table(), 0, row);
        return cell && tap(cell);
    }
    bool marked(int64_t row) {
        return std::dynamic_pointer_cast<TieziShowCell>(cellAt(table(), 0, row))->selectBtn()->isSelected();
    }
    // The picture a row's mark shows: the round tick when marked, the empty ring when not.
    std::string markPicture(int64_t row) {
        auto shown = std::dynamic_pointer_cast<TieziShowCell>(cellAt(table(), 0, row))->selectBtn()->currentImage();
        return shown ? shown->name() : "";
    }
    std::vector<std::string> hudTexts() { return shownHUDTexts(page->view()); }

    std::shared_ptr<TieziShowController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(OwnPostsTest, EachKindAsksForItsListAndOnlyOwnPostsCanBeEdited) {
    // No posts of one's own: no edit button, the empty view.
    serveOwn(0);
    open(1);
    EXPECT_TRUE(isNotShown(bar(), "编辑"));
    EXPECT_TRUE(isShown(page->view(), "没有搜索到相关帖子"));
    // The controller and the page are let go and the loop is run, so nothing of this page is left
    // when the next one opens.
    nav.reset();
    page.reset();
    runUntilIdle();

    server.reply("topic/myCollOrPar.json", Reply::envelope(200, "", {{"myColle", postList(1, 2)}, {"total", 2}}));
    server.reply("tab/home2160.json", Reply::envelope(200, "", {{"datas", postList(1, 2)}, {"total", 2}}));
    struct Case {
        int32_t kind;
        const char* path;
        std::map<std::string, std::string> params;
        bool editable;
    };
    serveOwn(3, 13);
    // Kinds 2 and 3 share a path and differ in type alone. The id 88 goes to every page, but the
    // tab list is the one expected to send it, as tabid.
    const Case cases[] = {
        {1, "topic/myTopic.json", {{"start", "0"}, {"size", "10"}}, true},
        {2, "topic/myCollOrPar.json", {{"type", "1"}, {"start", "0"}, {"size", "10"}}, false},
        {3, "topic/myCollOrPar.json", {{"type", "2"}, {"start", "0"}, {"size", "10"}}, false},
        {4, "tab/home2160.json", {{"type", "0"}, {"tabid", "88"}, {"start", "0"}, {"size", "10"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        open(c.kind, 88, c.path);
        auto sent = lastSent(c.path);
        for (const auto& [k, v] : c.params) EXPECT_EQ(sent->param(k), v) << k;
        EXPECT_EQ(static_cast<bool>(isShown(bar(), "编辑")), c.editable);
        nav.reset();
        page.reset();
        runUntilIdle();
    }

    // Load-more asks from the rows held; no rows of one's own: no edit button.
    open(1);
    ASSERT_EQ(table().numberOfRows(0), 3);
    // The second page repeats the ids 1 and 2. Its rows are added all the same, 3 + 2 = 5, so rows
    // are counted and not matched by id.
    serveOwn(2, 13);
    pullUp(table());
    runUntil([&] { return table().numberOfRows(0) == 5; });
    // The start is the number of rows held, 3, and not the page size of 10.
    EXPECT_EQ(lastSent("topic/myTopic.json")->param("start"), "3");
    advance(500ms);
}

TEST_F(OwnPostsTest, AVideoRowOpensTheVideoPageAndOthersThePostPage) {
    server.reply("tab/home2160.json",
                 Reply::envelope(200, "", {{"datas", json::array({post(7, 4), post(8)})}, {"total", 2}}));
    open(4, 5, "tab/home2160.json");
    // (The post is the test's own: its page plays nothing once the server says so.)
    server.hold("topic/vInfo.json");
    ASSERT_TRUE(tapRow(0));
    finishAnimations();
    auto video = std::dynamic_pointer_cast<VideoShowController>(nav->topViewController());
    ASSERT_TRUE(video);
    // It plays the row's video.
    auto player = onlyShown<XYPlayerView>(video->view());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player()->currentItem());
    EXPECT_EQ(player->player()->currentItem()->url(), "https://v.example/7.mp4");
    runUntil([&] { return lastSent("topic/vInfo.json").has_value(); });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "7");
    // Both kinds of row pass on the same source number, 15; the favourites and likes pages tested
    // below have numbers of their own.
    EXPECT_EQ(video->fromType(), 15u);
    server.release("topic/vInfo.json");
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(tapRow(1));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    runUntil([&] { return lastSent("topic/info.json").has_value(); });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "8");
    EXPECT_EQ(detail->fromType(), 15u);
    nav->popViewController(false);
    finishAnimations();
}

TEST_F(OwnPostsTest, BatchDeletionSendsWhatIsMarked) {
    serveOwn(4);
    open(1);
    ASSERT_TRUE(tapText(bar(), "编辑"));
    finishAnimations();
    EXPECT_TRUE(isShown(bar(), "编辑帖子"));
    EXPECT_TRUE(isShown(bar(), "取消"));
    // The bar has come up to its place at the foot of the screen: 667 points high less the bar's
    // 64.
    EXPECT_DOUBLE_EQ(findById<ui::View>(page->view(), "myPosts.bottomBar")->frame().y(), 667 - 64);

    // Nothing marked: the message, no alert, no request.
    ASSERT_TRUE(tapText(page->view(), "删除"));
    EXPECT_EQ(hudTexts(), (std::vector<std::string>{"请至少选择一个帖子"}));
    EXPECT_FALSE(nav->presentedViewController());
    // Lets the message run out, so that it is not taken for a later one.
    advance(3s);

    // Marking then unmarking counts as nothing.
    ASSERT_TRUE(tapRow(1));
    EXPECT_TRUE(marked(1));
    ASSERT_TRUE(tapRow(1));
    EXPECT_FALSE(marked(1));

    // Three marked: one request with the three ids; "取消" first sends nothing.
    for (int64_t r : {0, 2, 3}) ASSERT_TRUE(tapRow(r));
    ASSERT_TRUE(tapText(page->view(), "删除"));
    finishAnimations();
    ASSERT_TRUE(pressAlertButton("取消"));
    finishAnimations();
    EXPECT_EQ(sentCount("topic/del.json"), 0u);
    server.reply("topic/del.json", Reply::envelope(200, ""));
    ASSERT_TRUE(tapText(page->view(), "删除"));
    finishAnimations();
    // Counted before the alert is confirmed, because the list is asked for again as soon as the
    // deletion succeeds.
    const size_t lists = sentCount("topic/myTopic.json");
    ASSERT_TRUE(pressAlertButton("删除"));
    finishAnimations();
    answered("topic/del.json");
    auto sent = lastSent("topic/del.json");
    EXPECT_EQ(sent->method, "POST");
    const std::string tids = sent->param("tids");
    EXPECT_EQ(split(tids), (std::set<std::string>{"1", "3", "4"}));
    // Two commas for three ids: none at the end and no id sent twice, which the set above could
    // not show.
    EXPECT_EQ(std::count(tids.begin(), tids.end(), ','), 2);
    // A successful deletion ends edit mode, and the bar gets its ordinary title and button back.
    EXPECT_TRUE(isShown(bar(), "我的晒物"));
    EXPECT_TRUE(isShown(bar(), "编辑"));
    EXPECT_NE(std::find(hudTexts().begin(), hudTexts().end(), "帖子删除成功"), hudTexts().end());
    EXPECT_EQ(sentCount("topic/myTopic.json"), lists + 1);
    // The standing reply still lists four posts, so the reload brings all of them back for the
    // second half.
    answered("topic/myTopic.json");
    advance(3s);

    // One marked: its id alone. A failure keeps the posts.
    server.reply("topic/del.json", Reply::envelope(500, "删除失败"));
    ASSERT_TRUE(tapText(bar(), "编辑"));
    finishAnimations();
    // The marks of the first round must not come back with the new edit mode.
    for (int64_t r = 0; r < 4; ++r) EXPECT_FALSE(marked(r)) << r;
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(tapText(page->view(), "删除"));
    finishAnimations();
    ASSERT_TRUE(pressAlertButton("删除"));
    finishAnimations();
    answered("topic/del.json");
    // Row 2 is post 3. A single id goes without a comma.
    EXPECT_EQ(lastSent("topic/del.json")->param("tids"), "3");
    EXPECT_EQ(table().numberOfRows(0), 4);
    advance(3s);
}

// Outside edit mode no row shows a mark, in any kind of list; in edit mode every row does, also
// the rows of a next page, and a tapped row's mark is the chosen one.
TEST_F(OwnPostsTest, RowsShowASelectionMarkOnlyInEditMode) {
    // The marks of the rows on screen: how many rows, and how many of them show their mark.
    auto marks = [&] {
        std::pair<int, int> seen{0, 0};
        table().layoutIfNeeded();
        for (int64_t row = 0; row < table().numberOfRows(0); ++row)
            if (auto cell = std::dynamic_pointer_cast<TieziShowCell>(cellAt(table(), 0, row))) {
                ++seen.first;
                if (!cell->selectBtn()->isHidden()) ++seen.second;
            }
        return seen;
    };
    server.reply("tab/home2160.json", Reply::envelope(200, "", {{"datas", postList(1, 3)}, {"total", 3}}));
    open(4, 5, "tab/home2160.json");
    EXPECT_EQ(marks(), std::make_pair(3, 0));
    nav.reset();
    page.reset();
    runUntilIdle();

    serveOwn(3, 5);
    open(1);
    EXPECT_EQ(marks(), std::make_pair(3, 0));
    ASSERT_TRUE(tapText(bar(), "编辑"));
    finishAnimations();
    EXPECT_EQ(marks(), std::make_pair(3, 3));
    ASSERT_TRUE(tapRow(1));
    EXPECT_TRUE(marked(1));
    // The picture is checked besides the selected state, since it is what the user sees.
    EXPECT_EQ(markPicture(1), "购物车_选中状态");
    EXPECT_EQ(markPicture(0), "购物车_未选中状态");
    serveOwn(2, 5);
    pullUp(table());
    runUntil([&] { return table().numberOfRows(0) == 5; });
    // Moves the rows of the second page into view; their cells are set up after edit mode began
    // and must show the mark too.
    table().setContentOffset({0, 200});
    const auto shown = marks();
    // At least four rows means that one of the second page is among them, as the first has three.
    EXPECT_GE(shown.first, 4);
    EXPECT_EQ(shown.second, shown.first);
    advance(500ms);

    ASSERT_TRUE(tapText(bar(), "取消"));
    finishAnimations();
    EXPECT_EQ(marks().second, 0);
    // Back at the top, row 1 is in sight again. Its mark was set before cancelling and must be
    // gone from the selection, not just hidden.
    table().setContentOffset({0, -65});
    EXPECT_FALSE(marked(1));
}

TEST_F(OwnPostsTest, ARefreshWhileEditingClearsTheMarksAndTheSelection) {
    serveOwn(3);
    open(1);
    ASSERT_TRUE(tapText(bar(), "编辑"));
    finishAnimations();
    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(marked(0));
    // A refresh may bring other posts to the same rows, so the marks go with it while edit mode
    // itself stays on.
    pullToRefresh(table());
    answered("topic/myTopic.json");
    EXPECT_TRUE(isShown(bar(), "编辑帖子"));
    EXPECT_FALSE(marked(0));
    // The delete button tests the selection behind the pictures: the message comes up only if no
    // id has been kept.
    ASSERT_TRUE(tapText(page->view(), "删除"));
    EXPECT_EQ(hudTexts(), (std::vector<std::string>{"请至少选择一个帖子"}));
    advance(3s);
}

TEST_F(OwnPostsTest, APostDeletedElsewhereLeavesEveryKindOfList) {
    for (int32_t kind : {1, 3}) {
        SCOPED_TRACE(kind);
        // Post 5 stands in the list twice, so the number of rows left tells whether one copy is
        // removed or both.
        json list = json::array({post(5), post(6), post(5)});
        serveOwn(0);
        server.reply("topic/myTopic.json", Reply::envelope(200, "", {{"myTopic", list}, {"total", 3}}));
        server.reply("topic/myCollOrPar.json", Reply::envelope(200, "", {{"myPra", list}, {"total", 3}}));
        open(kind, 0, kind == 1 ? "topic/myTopic.json" : "topic/myCollOrPar.json");
        auto& center = fnd::NotificationCenter::defaultCenter();
        // A post that is not in the list changes nothing.
        center.post("kDelTopicSuccessNotification", {}, fnd::Value::dict({{"Tid", 9}}));
        EXPECT_EQ(table().numberOfRows(0), 3);
        center.post("kDelTopicSuccessNotification", {}, fnd::Value::dict({{"Tid", 5}}));
        // The first copy goes and the second stays: 5, 6, 5 becomes 6, 5. The rows are checked
        // right after posting, so the page acts within the call.
        ASSERT_EQ(table().numberOfRows(0), 2);
        EXPECT_EQ(rowShowing(table(), "帖子 6"), ui::IndexPath::forRow(0, 0));
        EXPECT_EQ(rowShowing(table(), "帖子 5"), ui::IndexPath::forRow(1, 0));
        nav.reset();
        page.reset();
        runUntilIdle();
    }
}

TEST_F(OwnPostsTest, FavouritesSwitchToGoodsAndLikesAskForTypeTwo) {
    auto favourites = std::make_shared<ShoucangController>();
    nav = showInNavigation(favourites, true);
    answered("topic/myCollOrPar.json");
    EXPECT_EQ(lastSent("topic/myCollOrPar.json")->param("type"), "1");
    auto list = shownTable(favourites->view());
    // No reply is set in this test, so the rows are the demo data's own. Their number is not fixed
    // here; it is enough that there are some.
    EXPECT_GT(list->numberOfRows(0), 0);
    ASSERT_TRUE(tapText(favourites->view(), "商品"));
    answered("product/myCollect.json");
    auto goods = lastSent("product/myCollect.json");
    EXPECT_EQ(goods->param("start"), "0");
    EXPECT_EQ(goods->param("size"), "10");
    // The goods have a table of their own, so the shown table has to be looked up again after the
    // switch.
    list = shownTable(favourites->view());
    ASSERT_GT(list->numberOfRows(0), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<LiebiaoCell>(cellAt(*list, 0, 0)));
    EXPECT_DOUBLE_EQ(rowHeight(*list, 0, 0), 127);
    advance(1s);
    nav.reset();
    favourites.reset();
    runUntilIdle();

    auto likes = std::make_shared<ZantieController>();
    nav = showInNavigation(likes, true);
    answered("topic/myCollOrPar.json");
    EXPECT_EQ(lastSent("topic/myCollOrPar.json")->param("type"), "2");
    EXPECT_TRUE(isShown(likes->view(), "我赞过的"));
    EXPECT_GT(shownTable(likes->view())->numberOfRows(0), 0);
}

TEST_F(OwnPostsTest, LikedAndFavouritePostsOpenTheirPostWithTheirSource) {
    struct Case {
        std::function<std::shared_ptr<QAVBaseViewController>()> make;
        // The key under which the reply holds its rows differs between the two pages, though both
        // ask on the same path.
        const char* rowsKey;
        uint64_t fromType;
    };
    for (const Case& c : {Case{[] { return std::make_shared<ZantieController>(); }, "myPra", 17},
                          Case{[] { return std::make_shared<ShoucangController>(); }, "myColle", 16}}) {
        SCOPED_TRACE(c.rowsKey);
        server.reply("topic/myCollOrPar.json", Reply::envelope(200, "", {{c.rowsKey, postList(41, 3)}, {"total", 3}}));
        auto list = c.make();
        nav = showInNavigation(list, true);
        answered("topic/myCollOrPar.json");
        auto table = shownTable(list->view());
        ASSERT_TRUE(table);
        // The list holds 41 to 43. Tapping the middle row tells the row's own post from the first
        // or last one.
        ASSERT_TRUE(tapRowShowing(*table, "帖子 42"));
        finishAnimations();
        auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
        ASSERT_TRUE(detail);
        // The page asks for the post of the row.
        runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "42"; });
        EXPECT_EQ(detail->fromType(), c.fromType);
        // The tapped row is no longer selected when the list shows again.
        nav->popViewController(false);
        finishAnimations();
        EXPECT_FALSE(table->indexPathForSelectedRow());
        advance(1s);
        nav.reset();
        list.reset();
        runUntilIdle();
    }
}

}  // namespace
}  // namespace zarv::test
