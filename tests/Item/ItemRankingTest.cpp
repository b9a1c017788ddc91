/*
 * Opens the ranking page for all circles or for one and checks its requests, its rows, its paging
 * and the item page behind a row. open() shows the page and settles on the path that the circle id
 * implies, so rows can be read as soon as it returns. Most tests use the demo server's ranking;
 * paging and the empty list replace the reply before opening. The row cell is also filled
 * directly, without a page, to check that nothing of its earlier content stays behind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Item/ZarvSelfViewController.h"
#include "Item/ZoomRankCell.h"
#include "Item/ZoomRankViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

constexpr const char* kAll = "article/toxicallrank.json";
constexpr const char* kCircle = "article/toxicrank.json";

class ItemRankingTest : public AppTest {
protected:
    // The test's references go before the base tears down.
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void open(int64_t commid) {
        page = std::make_shared<ZoomRankViewController>();
        page->setCommid(commid);
        nav = showInNavigation(page, true);
        // Only 0 stands for all circles. Any other id, a negative one too, must ask for that
        // circle's ranking, and waiting on the wrong path would never see an answer.
        settle(commid == 0 ? kAll : kCircle);
    }
    // Waits for the latest request on the path to be answered, then moves the clock on by a second
    // so that refreshing and animations are over.
    void settle(const char* path) {
        runUntil([&] {
            auto r = lastSent(path);
            return r && r->answered;
        });
        advance(std::chrono::seconds(1));
    }
    // The footer is there only while more rows can be loaded, so its absence marks the end of the
    // ranking.
    bool footerShown() { return findById(shownTable(page->view()), "list.loadMore") != nullptr; }
    // Scrolls and lays out first, so that a row below the screen, such as 18, has a cell to
    // return. The result is null for another kind of cell, so callers check it.
    std::shared_ptr<ZoomRankCell> rowAt(int64_t row) {
        shownTable(page->view())->scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
        shownTable(page->view())->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZoomRankCell>(shownTable(page->view())->cellForRow({0, row}));
    }

    std::shared_ptr<ZoomRankViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ItemRankingTest, AllCirclesOrOneCircleAskTheirOwnRanking) {
    open(0);
    EXPECT_TRUE(isShown(page->view(), "本周Zarv排行"));
    EXPECT_FALSE(lastSent(kAll)->hasParam("commid"));
    EXPECT_EQ(lastSent(kAll)->param("size"), "20");
    EXPECT_EQ(sentCount(kCircle), 0u);

    // The second page replaces the first in the fixture; the count of 1 at the end shows that it
    // did not ask for the full ranking again.
    open(-3);
    EXPECT_EQ(lastSent(kCircle)->param("commid"), "-3");
    EXPECT_EQ(lastSent(kCircle)->param("start"), "0");
    EXPECT_EQ(sentCount(kAll), 1u);
}

TEST_F(ItemRankingTest, RanksMarksAndArrowsAlsoOnReusedRows) {
    // The demo ranking: the seed's items, the most hooked first, with their moves.
    open(0);
    struct Case {
        int64_t row;
        const char* number;
        bool black, topMark, arrow;
        const char* name;
        const char* score;
    };
    // Rows count from 0 and places from 1. Black numbers and the top mark go to the first three
    // places, while the arrow depends on the item's move alone: place 3 has none, place 4 has one.
    const Case cases[] = {
        {0, "1.", true, true, true, "声屿 SY90 头戴降噪耳机", "3201"},   {1, "2.", true, true, true, "山岚 便携手冲咖啡壶", "3104"},
        {2, "3.", true, true, false, "风行 FX12 轻量无线吸尘器", "3007"}, {3, "4.", false, false, true, "露营折叠桌", "2910"},
        {4, "5.", false, false, false, "机械键盘", "2813"},            {5, "6.", false, false, true, "便携投影仪", "2716"},
        {18, "19.", false, false, false, "户外头灯", "1552"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell = rowAt(c.row);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(isShown(cell, c.number));
        EXPECT_EQ(findById<ui::Label>(cell, "rank.number")->textColor(), c.black ? ui::Color::black() : ui::Color::rgba(0.6, 0.6, 0.6));
        EXPECT_EQ(findById<ui::ImageView>(cell, "rank.topMark")->isHidden(), !c.topMark);
        EXPECT_EQ(findById<ui::ImageView>(cell, "rank.trend")->isHidden(), !c.arrow);
        EXPECT_TRUE(isShown(cell, c.name));
        EXPECT_TRUE(isShown(cell, c.score));
    }

    // One row filled again and again, as a reused row is.
    auto cell = ZoomRankCell::create();
    // Shown and hidden alternate, so a cell that only ever set one of the two would fail on the
    // next value. Moves 1 and 2 have an arrow; 0, 3 and -1 have none.
    for (auto [ud, arrow] : {std::pair{1, true}, {0, false}, {2, true}, {3, false}, {1, true}, {-1, false}}) {
        cell->setupZoomRankCell(Item(fnd::Value::dict({{"name", "咖啡壶"}, {"ud", ud}})), 9);
        EXPECT_EQ(findById<ui::ImageView>(cell, "rank.trend")->isHidden(), !arrow) << ud;
    }
    cell->setupZoomRankCell(Item(fnd::Value::dict({{"name", "咖啡壶"}})), 9);
    EXPECT_TRUE(findById<ui::ImageView>(cell, "rank.trend")->isHidden());

    // The move and the score as the server may send them: numbers as texts or as whole doubles.
    const struct {
        const char* json;
        bool arrow;
        const char* score;
    } sent[] = {{R"({"ud": "1", "n": "37"})", true, "37"},
                {R"({"ud": 2.0, "n": 12.0})", true, "12"},
                {R"({"ud": "up", "n": null})", false, "0"},
                {R"({"ud": [1], "n": "x"})", false, "0"}};
    for (const auto& c : sent) {
        cell->setupZoomRankCell(Item(fnd::Value::fromJSON(c.json)), 9);
        EXPECT_EQ(findById<ui::ImageView>(cell, "rank.trend")->isHidden(), !c.arrow) << c.json;
        EXPECT_TRUE(isShown(cell, c.score)) << c.json;
    }
}

TEST_F(ItemRankingTest, PagesOfTwentyUntilTheTotal) {
    // Forty-five ranked items, twenty a page from `start`.
    server.onRequest(kCircle, [](const demo::Request& r) {
        const int start = std::stoi(r.param("start"));
        nlohmann::json toxic = nlohmann::json::array();
        // The last page is cut at the total: start 40 gives the five items 40 to 44.
        for (int i = start; i < std::min(start + 20, 45); ++i)
            toxic.push_back({{"id", 500 + i}, {"name", "物件" + std::to_string(i + 1)}, {"n", 900 - i}, {"ud", 0}});
        return demo::Reply::envelope(200, "", {{"toxic", toxic}, {"dwtotal", 45}});
    });
    open(-3);
    EXPECT_EQ(shownRowCount(page->view()), 20);
    EXPECT_EQ(page->dwtotal(), 45);
    EXPECT_TRUE(footerShown());
    // Each pull starts at the number of rows already there: 20 leads to 40 rows, 40 leads to 45,
    // which equals the total and removes the footer.
    for (auto [start, rows] : {std::pair{"20", 40}, {"40", 45}}) {
        pullUp(*shownTable(page->view()));
        settle(kCircle);
        EXPECT_EQ(lastSent(kCircle)->param("start"), start);
        EXPECT_EQ(shownRowCount(page->view()), rows);
    }
    EXPECT_FALSE(footerShown());
    const size_t sent = sentCount(kCircle);
    pullUp(*shownTable(page->view()));
    // Only the clock is moved here, since no new request is expected and settle() would be
    // satisfied by the old one.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(sentCount(kCircle), sent);
    EXPECT_TRUE(isShown(rowAt(44), "物件45"));
}

TEST_F(ItemRankingTest, APlaceOpensItsItemPage) {
    open(0);
    // Row 3 is the fourth place, which holds item 1004 in the demo ranking.
    auto cell = rowAt(3);
    ASSERT_TRUE(tap(cell));
    finishAnimations();
    auto item = std::dynamic_pointer_cast<ZarvSelfViewController>(nav->topViewController());
    ASSERT_TRUE(item);
    // The item page asks for the item of that place.
    runUntil([&] { return lastSent("article/articlePage.json").has_value(); });
    ASSERT_TRUE(lastSent("article/articlePage.json"));
    EXPECT_EQ(lastSent("article/articlePage.json")->param("articleid"), "1004");
    // The name handed to the item page is the one the tapped row shows.
    EXPECT_TRUE(isShown(cell, item->articleName()));
}

TEST_F(ItemRankingTest, AnEmptyRankingShowsTheEmptyView) {
    server.reply(kAll, demo::Reply::envelope(200, "", {{"toxic", nlohmann::json::array()}, {"dwtotal", 0}}));
    open(0);
    EXPECT_TRUE(isShown(page->view(), "没有搜索到相关排行"));
    EXPECT_FALSE(footerShown());
}

}  // namespace
}  // namespace zarv::test
