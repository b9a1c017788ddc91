/*
 * Opens the post list pages inside a navigation controller, feeds them JSON through a test server,
 * and checks the requests, row heights, headers and pushed pages that result. Small builders make
 * the rows and envelopes. A test sets its reply first, then opens the page, waits with runUntil
 * for a row count or a text, and only then reads the table. Where a passing state is to be seen,
 * such as a progress card or a cached page, the path is held before the page opens and released
 * afterwards. The fixture keeps the navigation controller that show() creates, and top() and
 * back() work on it, so show() must come before either.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Widgets/ZoomTopicCell.h"
#include "Widgets/MainImageCell.h"
#include "Home/MainLevelContentCell.h"
#include "Home/MainLevelContentViewController.h"
#include "Home/MainPageProductCell.h"
#include "Home/MainPageTopicCell_3.h"
#include "Home/MainTopicListViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/ZhuantiController.h"
#include "MediaFixtures.h"
#include "Post/TieZiDetailViewController.h"
#include "Profile/TadeViewController.h"
#include "Publish/DraftManager.h"
#include "Widgets/PhotokitController.h"
#include "Publish/SendTopicViewController.h"
#include "UIDriver.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "services/Analytics.h"
#include "services/PhotoLibrary.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kCategoryPath = "topic/listbyhcid.json";
constexpr const char* kMissPath = "home/miss.json";
constexpr const char* kGradingPath = "product/byGrading.json";
// The heights the rows of these records take on a 375-point screen.
constexpr int32_t kPostRowHeight = 418;
constexpr int32_t kGoodsRowHeight = 451;
constexpr int32_t kZoomRowHeight = 258;
// A banner that ends the list or stands before a goods card. With a post after it the row takes 5
// points more, 288.
constexpr int32_t kBannerRowHeight = 283;

// The author's uid comes from the post id: post 62 belongs to user 900 + 62 % 10 = 902. Tests that
// tap a head rely on this sum, so changing it changes the touid they expect.
json post(int64_t id, const std::string& title = "周末在家做的手冲咖啡") {
    return {{"id", id}, {"title", title}, {"pics", json::array({{{"img", "http://127.0.0.1:1/p.png"}, {"w", 750}, {"h", 640}}})},
            {"user", {{"uid", 900 + id % 10}, {"nick", "咖啡续命中"}, {"head", "http://127.0.0.1:1/u.png"}}},
            {"community", {{"id", 12}, {"name", "咖啡馆"}}}, {"praise", 3}, {"reply", 1}};
}
// The "f" value selects the kind of row, and each kind keeps its record under its own key: 1 a
// post in "topic", 2 a banner in "ad", 3 a goods card in "product".
json postRow(int64_t id) { return {{"f", 1}, {"topic", post(id)}}; }
json bannerRow(int64_t item) {
    return {{"f", 2}, {"ad", {{"pic", {{"img", "http://127.0.0.1:1/b.png"}}}, {"type", 2}, {"item", std::to_string(item)}, {"share", json::object()}}}};
}
// The two ids must differ to be of use: the related item inside the card is opened by articleId,
// not by the id of the goods.
json goodsRow(int64_t id, int64_t articleId) {
    return {{"f", 3}, {"product", {{"id", id}, {"type", 1}, {"target", 1}, {"title", "北欧风陶瓷手冲咖啡壶"}, {"price", "268元"},
                                   {"pic", {{"img", "http://127.0.0.1:1/g.png"}}}, {"article", {{"id", articleId}, {"tc", "真实使用感受"}}}}}};
}
json level(int64_t id, const std::string& name) { return {{"id", id}, {"name", name}, {"head", "http://127.0.0.1:1/l.png"}}; }
// The theme page is expected to ask for id 501 as its themeid. The argument sets how many
// thumbnails the theme offers; 0 gives an empty array, not a missing key.
json ptheme(int pics) {
    json urls = json::array();
    for (int i = 0; i < pics; ++i) urls.push_back("http://127.0.0.1:1/t" + std::to_string(i) + ".png");
    return {{"id", 501}, {"head", "http://127.0.0.1:1/h.png"}, {"pics", urls}};
}
// Ids run upwards from first, so posts(20, 5) gives 20 to 24 and can follow posts(10, 10) as a
// second page without repeating a post.
json posts(int64_t first, int count) {
    json rows = json::array();
    for (int i = 0; i < count; ++i) rows.push_back(post(first + i));
    return rows;
}

// Shared ground for the list tests: a stored user, one navigation controller at a time, and
// helpers that let animations finish before the stack is read.
class PostListsTest : public AppTest {
protected:
    // User 7 is stored after the base set-up and before a test opens a page, so the pages are
    // built with that user in place.
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    // The stack is emptied before the base class tears down, so the controller lets go of its
    // pages while the test environment still stands. nav is null here when a test has already
    // dropped it, as the loops over cases do.
    void TearDown() override {
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        AppTest::TearDown();
    }
    // Hands the page back with its own type, so a caller can create and show it in one expression.
    // The stack then holds two controllers, the page and one below it, which is why back() can
    // remove the page itself. A second call replaces the earlier navigation controller.
    template <class Page>
    std::shared_ptr<Page> show(std::shared_ptr<Page> page) {
        nav = showInNavigation(page, true);
        return page;
    }
    // The id and title are set before the page is shown, because the first request carries the id
    // and the event reported on opening carries the title.
    std::shared_ptr<MainTopicListViewController> openCategory(int64_t hcid, const std::string& title = "数码") {
        auto page = std::make_shared<MainTopicListViewController>();
        page->setHcid(hcid);
        page->setTitleStr(title);
        return show(page);
    }
    // Finishes running animations first, so that a push started by a tap has settled before the
    // top controller is read.
    std::shared_ptr<ui::ViewController> top() {
        finishAnimations();
        return nav->topViewController();
    }
    void back() {
        nav->popViewController(false);
        finishAnimations();
    }
    // Events add up over a test, so an unchanged count after opening another page shows that this
    // page reported nothing of the kind.
    std::vector<svc::Analytics::Call> mainSelectEvents() { return svc::Analytics::shared().eventsNamed("typeMainSelect"); }

    std::shared_ptr<ui::NavigationController> nav;
};

// Category and missed lists.

TEST_F(PostListsTest, ACategoryWaitsUnderItsProgressThenShowsItsRowsAndReportsItsTitle) {
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 4}, {"datas", {postRow(1), bannerRow(2), goodsRow(3, 201), postRow(4)}}}));
    // A held request is counted but gets no answer until release(), which keeps the page in its
    // loading state for the checks below.
    server.hold(kCategoryPath);
    auto page = openCategory(4, "美食");
    runUntil([&] { return server.heldCount(kCategoryPath) == 1; });
    auto sent = lastSent(kCategoryPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("hcid"), "4");
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "10");
    EXPECT_THAT(shownHUDTexts(page->view()), ::testing::ElementsAre("努力获取中"));
    EXPECT_TRUE(isShown(page->view(), "美食"));
    // One event exactly, and already before the answer arrives: the report belongs to opening the
    // page, not to loading its rows.
    ASSERT_EQ(mainSelectEvents().size(), 1u);
    EXPECT_EQ(mainSelectEvents().back().attributes.toJSON(), fnd::Value::dict({{"分类选择", "美食"}}).toJSON());

    server.release(kCategoryPath);
    runUntil([&] { return shownRowCount(page->view()) == 4; });
    EXPECT_THAT(shownHUDTexts(page->view()), ::testing::IsEmpty());
    EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 4);
    EXPECT_FALSE(shownTable(page->view())->tableHeaderView());  // neither a theme nor levels
    // All rows are in: no load-more footer.
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty());

    // The missed posts: their own request and cache, and no category event.
    back();
    // The same controller class serves the missed posts; the isMiss flag alone, with no category
    // id set, turns it to the other path.
    auto missed = std::make_shared<MainTopicListViewController>();
    missed->setTitleStr("错过的Zarv文");
    missed->setIsMiss(true);
    show(missed);
    // The seed's ten feed posts since its visit.
    runUntil([&] { return shownRowCount(missed->view()) == 10; });
    EXPECT_EQ(sentCount(kMissPath), 1u);
    EXPECT_EQ(lastSent(kMissPath)->param("size"), "10");
    // Both counts still stand at 1 from the category visited before, so the missed list used
    // neither the category request nor its event.
    EXPECT_EQ(sentCount(kCategoryPath), 1u);
    EXPECT_EQ(mainSelectEvents().size(), 1u);
    EXPECT_TRUE(isShown(missed->view(), "错过的Zarv文"));
}

TEST_F(PostListsTest, ACategoryRowOpensItsPost) {
    // Three objects in braces become a JSON array. Braces would make an object only if each
    // element were a pair led by a string, as in the third row's own fields.
    json rows = {postRow(1), bannerRow(2), {{"f", 1}, {"topic", post(5, "露营装备清单")}}};
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 3}, {"datas", rows}}));
    auto page = openCategory(4);
    runUntil([&] { return shownRowCount(page->view()) == 3; });
    // The tapped row has index 2 while its post has id 5, so the tid checked below can only match
    // if it is taken from the record and not from the row's position.
    ASSERT_TRUE(tapRowShowing(*shownTable(page->view()), "露营装备清单"));
    ASSERT_TRUE(std::dynamic_pointer_cast<TieZiDetailViewController>(top()));
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "5");
}

TEST_F(PostListsTest, TheHeaderFollowsTheLastFirstPageThemeOverLevels) {
    // Expected sizes come from the controller's own scaling functions, fed with the current screen
    // width, so the checks describe the layout's structure and not fixed pixel numbers.
    const double W = ui::Screen::main().bounds().width();
    const double m = MainTopicListViewController::levelTileHeight(W);
    const auto p = [W](int64_t x) { return static_cast<double>(MainTopicListViewController::proportionCalculation(x, W)); };
    // json::array is spelled out because braces around a single element can be read as a copy of
    // that element instead of an array holding it.
    const json rows = json::array({postRow(1)});
    // The answer carries a theme and three levels at once. The header built from it must be the
    // theme's, which the height and the tap on it confirm.
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 1}, {"datas", rows}, {"ptheme", ptheme(3)},
                                                          {"grading", {level(1, "入门级"), level(2, "进阶款"), level(3, "发烧级")}}}));
    auto page = openCategory(1);
    runUntil([&] { return shownRowCount(page->view()) == 1; });
    auto head = shownTable(page->view())->tableHeaderView();
    ASSERT_TRUE(head);
    EXPECT_DOUBLE_EQ(head->frame().height(), p(75) + 20);
    // Three round thumbnails from W − p(60) leftwards, 7 apart.
    ASSERT_EQ(head->subviews().size(), 4u);
    // Subview 0 is not a thumbnail, hence i + 1. The first ring ends at W − p(60), and each
    // further one ends p(40) + 7 more to the left: its own width plus the gap. A corner radius of
    // half that width makes it round.
    for (size_t i = 0; i < 3; ++i) {
        const auto& ring = head->subviews()[i + 1];
        EXPECT_DOUBLE_EQ(ring->frame().maxX(), W - p(60) - static_cast<double>(i) * (p(40) + 7)) << i;
        EXPECT_DOUBLE_EQ(ring->cornerRadius(), p(40) / 2);
    }
    ASSERT_TRUE(tap(head));
    auto special = std::dynamic_pointer_cast<ZhuantiController>(top());
    ASSERT_TRUE(special);
    runUntil([&] { return lastSent("product/theme.json").has_value(); });
    EXPECT_EQ(lastSent("product/theme.json")->param("themeid"), "501");
    back();

    // One header layout to expect for a set of levels. A case with no tiles means that the table
    // must have no header at all, not one of height 0.
    struct Case {
        const char* name;
        json levels;
        double height;
        std::vector<ui::Rect> tiles;  // by tag
    };
    // The height is 38 above the tiles, m + 2 for each line of tiles, and 22 below. Three levels
    // need two lines, since the first tile takes the full width and the others share the next
    // line; two levels fit on one. Tiles sharing a line are W / 2 − 1 wide and leave a gap of 2
    // between them.
    const std::vector<Case> cases = {
        {"three levels", {level(1, "入门级"), level(2, "进阶款"), level(3, "发烧级")}, 38 + 2 * (m + 2) + 22,
         {{0, 38, W, m}, {0, 38 + m + 2, W / 2 - 1, m}, {W / 2 + 1, 38 + m + 2, W / 2 - 1, m}}},
        {"two levels", {level(1, "入门级"), level(2, "进阶款")}, 38 + (m + 2) + 22, {{0, 38, W / 2 - 1, m}, {W / 2 + 1, 38, W / 2 - 1, m}}},
        {"no levels", json::array(), 0, {}},
    };
    for (const Case& c : cases) {
        // No theme this time, so the levels decide the header. The case before it, or the theme at
        // the start, must not linger after the refresh.
        server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 1}, {"datas", rows}, {"grading", c.levels}}));
        const auto shown = shownTable(page->view())->tableHeaderView();
        advance(1s);
        pullToRefresh(*shownTable(page->view()));
        // The cached page comes first (the last case's header), then the server's.
        runUntil([&] {
            auto h = shownTable(page->view())->tableHeaderView();
            // A different header is not enough, because the cached page may build one too; the
            // height has to match as well. With no levels the wait ends when the header is gone.
            return h != shown && (c.tiles.empty() ? !h : h->frame().height() == c.height);
        });
        head = shownTable(page->view())->tableHeaderView();
        if (c.tiles.empty()) {
            EXPECT_FALSE(head) << c.name;
            continue;
        }
        ASSERT_TRUE(head) << c.name;
        EXPECT_DOUBLE_EQ(head->frame().height(), c.height) << c.name;
        // Frames are filed by tag, so the order of the subviews does not matter. The separate
        // count catches a missing or surplus tile that the filed frames alone might hide.
        std::vector<ui::Rect> tiles(c.tiles.size());
        size_t count = 0;
        for (const auto& v : head->subviews()) {
            // Tiles are told from the header's other subviews by their exact height m.
            if (v->frame().height() != m) continue;
            ++count;
            // Checked before the tag is used as an index. A negative tag turns into a huge size_t
            // in the cast and is rejected as well.
            ASSERT_LT(static_cast<size_t>(v->tag()), tiles.size()) << c.name;
            tiles[static_cast<size_t>(v->tag())] = v->frame();
        }
        EXPECT_EQ(count, c.tiles.size()) << c.name;
        EXPECT_EQ(tiles, c.tiles) << c.name;
    }

    // A tile opens its level with the category's title.
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 1}, {"datas", rows}, {"grading", {level(1, "入门级"), level(2, "进阶款")}}}));
    advance(1s);
    pullToRefresh(*shownTable(page->view()));
    // An older cached page may come first.
    runUntil([&] {
        auto header = shownTable(page->view())->tableHeaderView();
        // The three-level header also shows 进阶款, so the absence of 发烧级 is what marks the two-level
        // header as the new one.
        return header && findViewByText(header, "进阶款") && !findViewByText(header, "发烧级");
    });
    ASSERT_TRUE(tapText(shownTable(page->view())->tableHeaderView(), "进阶款"));
    auto grading = std::dynamic_pointer_cast<MainLevelContentViewController>(top());
    ASSERT_TRUE(grading);
    EXPECT_TRUE(isShown(grading->view(), "数码·进阶款"));
}

TEST_F(PostListsTest, OnlyPostsBannersAndGoodsCardsTakeRoomAndOpenPages) {
    // Kind 4 even carries a complete theme record, yet as a row of the list it must take no room.
    const json other = {{"f", 4}, {"ptheme", ptheme(2)}};
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 6}, {"datas", {postRow(11), other, {{"f", 5}}, {{"f", 6}}, goodsRow(31, 202), bannerRow(12)}}}));
    auto page = openCategory(2);
    runUntil([&] { return shownRowCount(page->view()) == 6; });
    auto& table = *shownTable(page->view());
    EXPECT_EQ(table.rectForRow({0, 0}).height(), kPostRowHeight);
    // These rows stay in the table with a height of 0, so the indexes of the rows after them still
    // match the server's data: the goods card is row 4 and the banner row 5.
    for (int64_t row : {1, 2, 3}) {
        EXPECT_EQ(table.rectForRow({0, row}).height(), 0) << row;
        // A row without height offers nothing to tap, so the selection method is called directly.
        // The stack must stay at 2, the page and the controller below it.
        page->didSelectRow(table, {0, row});
        EXPECT_EQ(nav->viewControllers().size(), 2u) << row;
    }
    EXPECT_EQ(table.rectForRow({0, 5}).height(), kBannerRowHeight);

    // A post: the detail page, as a category opens it.
    table.scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, false);
    ASSERT_TRUE(tap(table.cellForRow({0, 0})));
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    // The code tells the detail page where it was opened from: 1 here, against 24 from a grading
    // level and 5 from the generic list.
    EXPECT_EQ(detail->fromType(), 1u);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    runUntil([&] { return sentCount("topic/info.json") == 1; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "11");
    back();

    // The goods card's related item: the posts about that item.
    table.scrollToRow({0, 4}, ui::TableViewScrollPosition::Top, false);
    // The card was built as goodsRow(31, 202), so the list behind its related item has to ask for
    // article 202 and not for goods 31.
    auto card = std::dynamic_pointer_cast<MainPageProductCell>(table.cellForRow({0, 4}));
    ASSERT_TRUE(card);
    ASSERT_TRUE(tapText(card, "真实使用感受"));
    auto list = std::dynamic_pointer_cast<TopicListViewController>(top());
    ASSERT_TRUE(list);
    // The list asks for the posts it was opened for.
    runUntil([&] { return lastSent("topic/list.json") && lastSent("topic/list.json")->param("articleid") == "202"; });
    ASSERT_TRUE(lastSent("topic/list.json"));
    EXPECT_EQ(lastSent("topic/list.json")->param("articleid"), "202");
}

TEST_F(PostListsTest, ACachedFirstPageIsReplacedByTheServersAndANextPageMeasuresTheLastRowAgain) {
    // Page one ends with a banner, whose height depends on the row after it.
    json first = json::array();
    // Nine posts and the banner fill a page of 10, and the total of 12 leaves two rows for a
    // second page.
    for (int i = 0; i < 9; ++i) first.push_back(postRow(100 + i));
    first.push_back(bannerRow(1));
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 12}, {"datas", first}}));
    auto page = openCategory(5);
    runUntil([&] { return shownRowCount(page->view()) == 10; });
    auto& table = *shownTable(page->view());
    const int32_t lone = kBannerRowHeight;
    EXPECT_EQ(table.rectForRow({0, 9}).height(), lone);

    // This total differs from the first page's on purpose. If the page took over 99, twelve rows
    // would not be the whole list and the load-more footer would stay.
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 99}, {"datas", {postRow(200), postRow(201)}}}));
    pullUp(table);
    runUntil([&] { return shownRowCount(page->view()) == 12; });
    // The next page starts at the number of rows already loaded.
    EXPECT_EQ(lastSent(kCategoryPath)->param("start"), "10");
    // The banner was last when it was first measured, at 283. Now it must be 288, so a height
    // remembered from before the second page arrived would fail here.
    EXPECT_EQ(table.rectForRow({0, 9}).height(), lone + 5);  // a post follows it now
    EXPECT_EQ(table.numberOfRows(0), 12);
    // The first page's total stands: 12 of 12, no footer.
    EXPECT_TRUE(findAll<RefreshBackFooter>(table.shared_from_this()).empty());

    // A second visit: the cached page, then the server's, measured afresh.
    waitForCacheWrites();
    back();
    page.reset();
    // Held again, so that the cached page can be seen by itself. It shows 10 rows although 12 had
    // been loaded: the cache holds the first page only.
    server.reply(kCategoryPath, Reply::envelope(200, "", {{"total", 2}, {"datas", {bannerRow(3), goodsRow(4, 201)}}}));
    server.hold(kCategoryPath);
    page = openCategory(5);
    runUntil([&] { return shownRowCount(page->view()) == 10; });
    EXPECT_EQ(shownTable(page->view())->rectForRow({0, 0}).height(), kPostRowHeight);
    server.release(kCategoryPath);
    runUntil([&] { return shownRowCount(page->view()) == 2; });
    EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 2);
    // Row 0 was a post of 418 in the cached page and is now a banner of 283. Heights kept by row
    // index across the replacement would show up here.
    EXPECT_EQ(shownTable(page->view())->rectForRow({0, 0}).height(), lone);
    EXPECT_EQ(shownTable(page->view())->rectForRow({0, 1}).height(), kGoodsRowHeight);
    EXPECT_EQ(rowHeights(*shownTable(page->view())).size(), 2u);
}

// The grading list.

TEST_F(PostListsTest, AGradingLevelListsItsGoodsWithAPostAndAButtonToAllPosts) {
    const json topic = {{"id", 7001}, {"title", "入门机也能拍出好照片"}, {"pic", {{"img", "http://127.0.0.1:1/t.png"}}}};
    json g = {{"id", 3001}, {"type", 1}, {"title", "微单相机 套机"}, {"channel", "Zarv自营"}, {"price", "3999元"}, {"yprice", 459900},
              {"pic", {{"img", "http://127.0.0.1:1/g.png"}}}};
    // One goods record and the row it should produce. The total and the related post vary
    // separately, because they drive different parts of the cell.
    struct Case {
        const char* name;
        int total;
        json topic;  // null: the key is left out; "null": the key holds null
        int32_t height;
        double topicHeight;
        bool button;
    };
    // The heights follow the total, not the post: 145 for 0, 242 for 1, and 40 more, 282, where
    // the button appears. The null post shows this, since its row keeps the full 242 while the
    // post area inside shrinks to 0.
    const std::vector<Case> cases = {
        {"one post, shown", 1, topic, 242, 49, false},
        {"no post", 0, nullptr, 145, 0, false},
        {"five posts", 5, topic, 282, 49, true},
        {"a null post", 1, "null", 242, 0, false},
    };
    json ps = json::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        json goods = g;
        // Ids follow the row index, so row 2 is goods 3003, the productid expected when its button
        // is tapped.
        goods["id"] = 3001 + static_cast<int>(i);
        goods["total"] = cases[i].total;
        // Three states are told apart: an object is copied in, a JSON null adds no key, and the
        // string "null" puts a key holding null into the record.
        if (cases[i].topic.is_object()) goods["topic"] = cases[i].topic;
        if (cases[i].topic == "null") goods["topic"] = nullptr;
        ps.push_back(goods);
    }
    server.reply(kGradingPath, Reply::envelope(200, "", {{"total", 4}, {"ps", ps}}));
    // The answer waits until the loading card has been read.
    server.hold(kGradingPath);
    auto page = std::make_shared<MainLevelContentViewController>();
    page->setTitleStr("数码");
    // The level's id becomes the gradingid of the request, and its name is joined to the
    // category's title with a dot, both in the heading and in the reported event.
    page->setGradingDic(GradingLevelRecord(fnd::Value::dict({{"id", 302}, {"name", "进阶款"}})));
    show(page);
    runUntil([&] { return server.heldCount(kGradingPath) == 1; });
    EXPECT_THAT(shownHUDTexts(page->view()), ::testing::ElementsAre("努力获取中"));
    server.release(kGradingPath);
    runUntil([&] { return shownRowCount(page->view()) == 4; });
    EXPECT_EQ(lastSent(kGradingPath)->param("gradingid"), "302");
    EXPECT_EQ(lastSent(kGradingPath)->param("size"), "10");
    EXPECT_TRUE(isShown(page->view(), "数码·进阶款"));
    ASSERT_EQ(mainSelectEvents().size(), 1u);
    EXPECT_EQ(mainSelectEvents().back().attributes.toJSON(), fnd::Value::dict({{"分类级别选择", "数码·进阶款"}}).toJSON());

    auto& table = *shownTable(page->view());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ui::IndexPath path{0, static_cast<int64_t>(i)};
        EXPECT_EQ(table.rectForRow(path).height(), c.height) << c.name;
        table.scrollToRow(path, ui::TableViewScrollPosition::Top, false);
        auto cell = std::dynamic_pointer_cast<MainLevelContentCell>(table.cellForRow(path));
        ASSERT_TRUE(cell) << c.name;
        EXPECT_EQ(findById<ui::View>(cell, "level.relatedPost")->frame().height(), c.topicHeight) << c.name;
        // The cell may hold the button without showing it, so finding the text is not enough; at
        // least one match must be visible.
        EXPECT_EQ(std::ranges::any_of(findAllByTextContaining(cell, "篇更多内容"), [](const auto& v) { return isVisible(*v); }), c.button)
            << c.name;
        // Nothing the row draws reaches past its height.
        EXPECT_LE(findById<ui::View>(cell, "row.lastDivider")->frame().maxY(), c.height) << c.name;
        if (c.button) {
            EXPECT_TRUE(isShown(cell, "5篇更多内容")) << c.name;
        }
    }

    // The post: its detail page, as a grading level opens it; the button: all posts about the goods.
    table.scrollToRow({0, 2}, ui::TableViewScrollPosition::Top, false);
    // The cell is kept in a variable and tapped again after each return, so the three taps below
    // act on the same row.
    auto cell = std::dynamic_pointer_cast<MainLevelContentCell>(table.cellForRow({0, 2}));
    ASSERT_TRUE(tap(findById<ui::View>(cell, "level.relatedPost")));
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->fromType(), 24u);
    runUntil([&] { return sentCount("topic/info.json") == 1; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "7001");
    back();
    ASSERT_TRUE(tapText(cell, "5篇更多内容"));
    auto list = std::dynamic_pointer_cast<TopicListViewController>(top());
    ASSERT_TRUE(list);
    runUntil([&] { return sentCount("topic/listbyProduct.json") == 1; });
    EXPECT_EQ(lastSent("topic/listbyProduct.json")->param("productid"), "3003");
    back();
    // The goods area: the goods router opens the goods' own page.
    ASSERT_TRUE(tap(findById<ui::View>(cell, "level.goods")));
    // Asks only that another page now lies on top; which one depends on the goods router and is
    // not pinned here.
    EXPECT_NE(top(), page);
}

// The generic list.

TEST_F(PostListsTest, EachKindSendsItsRequestAndReadsItsKeys) {
    // What one kind of list must send and read. The absent names are parameters that must not be
    // sent at all, not even empty, and an empty title means that no title is checked.
    struct Case {
        int64_t kind;
        int64_t id;
        fnd::Value dic;
        const char* path;
        std::vector<std::pair<const char*, const char*>> params;
        std::vector<const char*> absent;
        const char* totalKey;
        const char* rowsKey;
        const char* title;
    };
    // The search kind appears twice: without content in its record, the "c" parameter is left out.
    // Kind 7 is missing from the table because it lists drafts, which have their own test.
    const std::vector<Case> cases = {
        {0, 0, {}, "comm/home.json", {{"type", "2"}, {"start", "0"}, {"size", "10"}}, {}, "ttotal", "tdatas", ""},
        {1, 0, {}, "topic/myTopic.json", {{"start", "0"}, {"size", "10"}}, {}, "total", "myTopic", "我的发帖"},
        {2, 201, {}, "topic/list.json", {{"articleid", "201"}, {"start", "0"}, {"size", "10"}}, {}, "total", "topics", "相关帖子"},
        {3, 4401, {}, "topic/listbytagid.json", {{"tagid", "4401"}, {"size", "10"}}, {}, "total", "topics", "相关帖子"},
        {4, 0, fnd::Value::dict({{"content", "手冲"}}), "home/seach.json", {{"c", "手冲"}, {"type", "0"}, {"size", "10"}}, {"tagid"},
         "ttotal", "tdatas", "相关帖子"},
        {4, 0, {}, "home/seach.json", {{"type", "0"}}, {"tagid", "c"}, "ttotal", "tdatas", "相关帖子"},
        // The word id comes from the record, whatever id the opener passed.
        {5, 99, fnd::Value::dict({{"id", 4}, {"name", "画质"}, {"articleid", 201}}), "topic/getByArticleWord.json",
         {{"wordid", "4"}, {"articleid", "201"}, {"size", "10"}}, {}, "totalt", "thm", "画质相关的帖子"},
        {6, 3001, {}, "topic/listbyProduct.json", {{"productid", "3001"}, {"size", "10"}}, {}, "total", "topics", "相关帖子"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " kind " + std::to_string(c.kind));
        // The trailing "total" of 0 and empty "topics" are decoys for kinds that read other keys:
        // a page looking in the wrong place would show nothing. Where the names coincide, the
        // first entry stands, because a JSON object built from braces keeps the first value of a
        // repeated key.
        server.reply(c.path, Reply::envelope(200, "", {{c.totalKey, 15}, {c.rowsKey, posts(10, 10)}, {"total", 0}, {"topics", json::array()}}));
        // Counted anew for each case, since two cases share the search path.
        const auto before = sentCount(c.path);
        auto page = show(std::make_shared<TopicListViewController>(c.kind, c.id, c.dic));
        runUntil([&] { return shownRowCount(page->view()) == 10; });
        ASSERT_EQ(sentCount(c.path), before + 1);
        auto sent = lastSent(c.path);
        for (const auto& [key, value] : c.params) EXPECT_EQ(sent->param(key), value) << key;
        for (const char* key : c.absent) EXPECT_FALSE(sent->hasParam(key)) << key;
        if (*c.title) {
            EXPECT_TRUE(isShown(page->view(), c.title));
        }
        // 10 of 15: the footer asks for the next page.
        server.reply(c.path, Reply::envelope(200, "", {{c.totalKey, 15}, {c.rowsKey, posts(20, 5)}}));
        pullUp(*shownTable(page->view()));
        runUntil([&] { return shownRowCount(page->view()) == 15; });
        EXPECT_EQ(lastSent(c.path)->param("start"), "10");
        // A search sends type 0 with its first page and type 1 with the next.
        if (c.kind == 4) {
            EXPECT_EQ(lastSent(c.path)->param("type"), "1");
        }
        EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty());
        // Lets go of this case's pages before the next case opens its own.
        nav->setViewControllers({}, false);
        nav.reset();
    }
}

TEST_F(PostListsTest, ACachedFirstPageThenTheServersShowsTheServersRowsOnce) {
    constexpr const char* path = "topic/listbytagid.json";
    server.reply(path, Reply::envelope(200, "", {{"total", 3}, {"topics", posts(1, 3)}}));
    auto page = show(std::make_shared<TopicListViewController>(3, 4401, fnd::Value()));
    runUntil([&] { return shownRowCount(page->view()) == 3; });
    waitForCacheWrites();
    back();
    page.reset();

    server.reply(path, Reply::envelope(200, "", {{"total", 2}, {"topics", json::array({post(50, "第五十帖"), post(51, "第五十一帖")})}}));
    // With the answer held, the three rows that appear can only come from the cache of the first
    // visit.
    server.hold(path);
    page = show(std::make_shared<TopicListViewController>(3, 4401, fnd::Value()));
    runUntil([&] { return shownRowCount(page->view()) == 3; });
    server.release(path);
    runUntil([&] { return shownRowCount(page->view()) == 2; });
    // Runs out whatever is still pending, so that rows added late, after the count first reached
    // 2, would be noticed.
    runUntilIdle();
    auto table = shownTable(page->view());
    ASSERT_EQ(table->numberOfRows(0), 2);
    EXPECT_THAT(rowTexts(*table, {0, 0}), ::testing::Contains(std::string("第五十帖")));
    EXPECT_THAT(rowTexts(*table, {0, 1}), ::testing::Contains(std::string("第五十一帖")));
}

TEST_F(PostListsTest, PostsOpenWithTheListsCodeAndHeadsOpenTheirUsers) {
    server.reply("topic/list.json", Reply::envelope(200, "", {{"total", 2}, {"topics", posts(61, 2)}}));
    auto page = show(std::make_shared<TopicListViewController>(2, 201, fnd::Value()));
    runUntil([&] { return shownRowCount(page->view()) == 2; });
    auto& table = *shownTable(page->view());
    EXPECT_EQ(table.rectForRow({0, 1}).height(), kZoomRowHeight);
    auto cell = std::dynamic_pointer_cast<ZoomTopicCell>(table.cellForRow({0, 1}));
    ASSERT_TRUE(cell);
    // Row 1 holds post 62. A tap on the cell opens the post, while a tap on the head inside the
    // same cell opens its author, user 902.
    ASSERT_TRUE(tap(cell));
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->fromType(), 5u);
    // The detail page loads the post it was opened for.
    runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "62"; });
    ASSERT_TRUE(lastSent("topic/info.json"));
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "62");
    back();
    ASSERT_TRUE(tap(cell->headImageView()));
    auto user = std::dynamic_pointer_cast<TadeViewController>(top());
    ASSERT_TRUE(user);
    // The user's page loads the user it was opened for.
    runUntil([&] { return lastSent("user/hisPage.json") && lastSent("user/hisPage.json")->param("touid") == "902"; });
    ASSERT_TRUE(lastSent("user/hisPage.json"));
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "902");
}

TEST_F(PostListsTest, TheCommunityFeedHasNoBarLeavesRoomForTheTabBarAndGoesBackUpOnARepeatedTap) {
    // The tests' user is the data's account, hooked on items that several posts are about.
    auto page = show(std::make_shared<TopicListViewController>(0, 0, fnd::Value()));
    // Waits for several rows, so that there is content to scroll before the list is sent back to
    // its top.
    runUntil([&] { return shownRowCount(page->view()) >= 6; });
    EXPECT_FALSE(isVisible(*page->headNavigationView()));
    auto table = shownTable(page->view());
    EXPECT_EQ(table->contentInset().top, 65);
    EXPECT_EQ(table->contentInset().bottom, 50);
    scrollTo(*table, {0, 600});
    page->mainTabBarSelectAgain();
    finishAnimations();
    // The resting top is the negative of the top inset, −65, not 0; at 0 the first 65 points of
    // the inset would be scrolled away.
    EXPECT_EQ(table->contentOffset().y, -65);
}

TEST_F(PostListsTest, EmptyTextsChangeAfterAnEmptyAnswerAndTheFirstRowHidesThem) {
    constexpr const char* path = "topic/list.json";
    server.reply(path, Reply::envelope(200, "", {{"total", 0}, {"topics", json::array()}}));
    // Held to read the texts shown while the search is still running; they must change only once
    // the empty answer is in.
    server.hold(path);
    auto page = show(std::make_shared<TopicListViewController>(2, 201, fnd::Value()));
    EXPECT_TRUE(isShown(page->view(), "搜索相关信息"));
    EXPECT_TRUE(isShown(page->view(), "正在搜索相关贴子"));
    server.release(path);
    runUntil([&] { return bool(isShown(page->view(), "没有相关信息")); });
    EXPECT_EQ(sentCount(path), 1u);
    EXPECT_TRUE(isShown(page->view(), "没有相关信息"));
    EXPECT_TRUE(isShown(page->view(), "没有搜索到相关贴子"));
    // The first row hides it.
    server.reply(path, Reply::envelope(200, "", {{"total", 1}, {"topics", posts(1, 1)}}));
    advance(1s);
    pullToRefresh(*shownTable(page->view()));
    runUntil([&] { return shownRowCount(page->view()) == 1; });
    EXPECT_TRUE(isNotShown(page->view(), "没有相关信息"));
    EXPECT_TRUE(isNotShown(page->view(), "没有搜索到相关贴子"));
}

TEST_F(PostListsTest, AnUnknownKindAsksForNothingAndSettlesOnAnEmptyList) {
    // One value just past the drafts kind 7, one far outside and one negative: none of them may
    // fall through to a request.
    for (const int64_t kind : {8, 42, -1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto before = sent().count();
        auto page = show(std::make_shared<TopicListViewController>(kind, 201, fnd::Value()));
        runUntilIdle();
        // Moves time on after the page has gone idle, so that a delayed request would also be
        // counted below.
        advance(1s);
        EXPECT_EQ(sent().count(), before);
        const auto pull = findAll<RefreshHeader>(shownTable(page->view()));
        // The pull-to-refresh header must be there but at rest: with no request made, nothing else
        // would end its spinning.
        ASSERT_EQ(pull.size(), 1u);
        EXPECT_FALSE(pull[0]->isRefreshing());
        EXPECT_TRUE(isShown(page->view(), "相关帖子"));
        EXPECT_TRUE(isShown(page->view(), "没有相关信息"));
        EXPECT_TRUE(isShown(page->view(), "没有搜索到相关贴子"));
        // An empty page of total 0: nothing more to load, so no load-more footer.
        EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty());
        // Its loader answers at once with an empty success, never a failure.
        int successes = 0, failures = 0;
        // The loader is called directly, and the counters are read straight after the call, so an
        // answer that came later would count as missing. Only code 200 adds to the successes.
        page->loadSeverMessageStart(0, [&](int64_t code, const std::string&, const fnd::Value&) { successes += code == 200; },
                                    [&](int64_t, const std::string&, const fnd::Value&) { ++failures; });
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(failures, 0);
        back();
    }
}

// Adds what a draft is made of: a real library photo and an opening text.
class DraftsListTest : public PostListsTest {
protected:
    PHAsset addPhoto() {
        const auto file = tempDir() / "p.jpg";
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns an asset.
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(30, 20, 0)));
        std::string id;
        // The change block fills in the id, which is then used to look the asset up once pending
        // work has run.
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { id = r.createAssetFromImageFile(file); });
        runUntilIdle();
        return PhotokitController::getAssetFromlocalIdentifier(id);
    }
    static ComposerBlock opening() { return ComposerText{"先写一段开头"}; }
};

TEST_F(DraftsListTest, TheNewestDraftShowsItsCoverAndCountsAndReopensTheComposer) {
    auto drafts = show(std::make_shared<TopicListViewController>(7, 0, fnd::Value()));
    runUntil([&] { return bool(isShown(drafts->view(), "没有相关信息")); });
    EXPECT_EQ(shownTable(drafts->view())->numberOfRows(0), 0);
    back();

    const auto docs = fnd::Sandbox::documents();
    ASSERT_TRUE(fnd::Files::ensureDirectory(docs / "VideoTempFile"));
    ASSERT_TRUE(fnd::Files::ensureDirectory(docs / "UpLoadFile"));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "VideoTempFile" / "v.MOV", "movie bytes"));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "UpLoadFile" / "c1", quadrantPhoto(64, 36)->jpegData(0.9)));
    // The block holds bare file names, "v.MOV" and "c1", the same names the two files were written
    // under in their folders above.
    ComposerBlock video = ComposerVideo{
        fnd::Value::dict({{"url", "v.MOV"}, {"pic", fnd::Value::dict({{"img", "c1"}, {"w", 64}, {"h", 36}})}})};
    ComposerBlock picture = ComposerPicture{{addPhoto()}, 0, {}, {}};

    struct Case {
        const char* title;
        ui::ImagePtr cover;
        const char* detail;
        bool picture;
    };
    // Both drafts have the same body, one picture and one video, and differ only in the cover. The
    // cover counts as a picture, giving 2 against 1, while the video's own still does not. Without
    // a cover the row shows no image, even though the body contains a picture.
    const std::vector<Case> cases = {
        {"带封面的草稿", quadrantPhoto(50, 40), "帖子包含图片2张,视频1段", true},
        {"没有封面的草稿", nullptr, "帖子包含图片1张,视频1段", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The result must be above 0 before the list is opened, so a draft that was not stored
        // fails here and not as a missing row.
        ASSERT_GT(AppEnvironment::current().drafts()->addDraftTabid(1, 1, std::string(c.title), c.cover, "", {opening(), picture, video}, 0), 0);
        drafts = show(std::make_shared<TopicListViewController>(7, 0, fnd::Value()));
        // On the second pass another draft has been added, yet the list is again expected to have
        // one row, carrying the newer title.
        runUntil([&] { return shownRowCount(drafts->view()) == 1; });
        auto& table = *shownTable(drafts->view());
        EXPECT_EQ(table.rectForRow({0, 0}).height(), 60);
        auto cell = table.cellForRow({0, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "TopicListDraftCellIdentifier");
        EXPECT_EQ(cell->textLabel()->text(), c.title);
        EXPECT_EQ(cell->detailTextLabel()->text(), c.detail);
        EXPECT_EQ(cell->imageView()->image() != nullptr, c.picture);
        EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(drafts->view())).empty());
        ASSERT_TRUE(tap(cell));
        auto composer = std::dynamic_pointer_cast<SendTopicViewController>(top());
        ASSERT_TRUE(composer);
        // The title in the composer shows that the tap reopened this draft and not an empty
        // editor.
        EXPECT_TRUE(isShown(composer->view(), c.title));
        nav->setViewControllers({}, false);
        nav.reset();
    }
}

}  // namespace
}  // namespace zarv::test
