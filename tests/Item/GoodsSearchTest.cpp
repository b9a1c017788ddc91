/*
 * Runs two goods lists against the fixture's server: the results of a text search, and the goods
 * of a tag with a search bar and a strip of tag chips. Each test sets the server's reply, opens a
 * page, waits on request counts or row counts, and then checks the parameters sent and what the
 * page shows. The second list switches between two endpoints, so its tests count the requests to
 * each one separately. Pages are opened only after their reply is set, and a test that opens
 * several drops the old page first.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Item/JieguoCell.h"
#include "Item/JieguoController.h"
#include "Widgets/LiebiaoCell.h"
#include "Item/SectionHeaderView.h"
#include "Item/ShangPinController.h"
#include "Item/ShangpinLiebiaoController.h"
#include "Item/XuanzeButton.h"
#include "ScreeningSupport.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

// These paths serve both to set replies and to look requests up, so they have to match what the
// pages send letter for letter.
constexpr const char* kGoodsSearch = "product/seach.json";
constexpr const char* kByTag = "product/byClassly.json";

// Builds a reply with the goods numbered first to first + count - 1: goods(20, 2, 2) holds ids
// 3220 and 3221, titled "滤杯20" and "滤杯21". The total is independent of count, which lets a test
// announce more goods than it sends. A null tags leaves the key out, while an empty array is sent
// as such; the layout test below uses both.
json goods(int first, int count, int total, json tags = nullptr) {
    json ps = json::array();
    for (int i = first; i < first + count; ++i)
        ps.push_back({{"id", 3200 + i}, {"target", 0}, {"type", 1}, {"title", "滤杯" + std::to_string(i)}, {"price", 8900}});
    json out = {{"ps", ps}, {"ptotal", total}};
    if (!tags.is_null()) out["tags"] = tags;
    return out;
}

// ---- The goods search results.

class GoodsSearchTest : public AppTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // Returns without waiting for the reply, so each test picks its own condition to wait for.
    void open(const std::string& text, int64_t tagId = 0) {
        page = std::make_shared<JieguoController>();
        page->setScreeningStr(text);
        page->setTagId(tagId);
        nav = showInNavigation(page, true);
    }
    // Lays the table out first so that its cells are in place. When the first row is not the count
    // cell, a marker text comes back instead of a crash, and the comparison in the test then fails
    // with a readable message.
    std::string countText() {
        shownTable(page->view())->layoutIfNeeded();
        auto table = shownTable(page->view());
        if (!std::dynamic_pointer_cast<JieguoCell>(table->cellForRow({0, 0}))) return "(no count row)";
        const auto texts = zarv::test::rowTexts(*table, {0, 0});
        return texts.empty() ? "" : texts.front();
    }
    std::shared_ptr<JieguoController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// The page is given tag 12 as well as a text, yet the request must carry no tagid. The count row
// shows the server's total, not the rows received: 10 goods with a total of 14 read "14". It
// stands even when nothing was found.
TEST_F(GoodsSearchTest, TheCountRowFollowsTheServersTotalAndTheSearchNeverNarrowsByTag) {
    struct Case {
        json reply;
        size_t rows;
        std::string count;
    };
    const std::vector<Case> cases = {
        {goods(0, 0, 0), 0, "共搜索出来0个商品"},
        {goods(0, 10, 14), 10, "共搜索出来14个商品"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        server.reply(kGoodsSearch, Reply::envelope(200, "", c.reply));
        // Requests add up over the cases, so the wait is for one more than before this page was
        // opened.
        const size_t before = sentCount(kGoodsSearch);
        open("耳机", 12);
        runUntil([&] { return sentCount(kGoodsSearch) == before + 1 && lastSent(kGoodsSearch)->answered; });
        runUntilIdle();
        auto sent = lastSent(kGoodsSearch);
        EXPECT_EQ(sent->param("c"), "耳机");
        EXPECT_EQ(sent->param("f"), "0");
        EXPECT_EQ(sent->param("start"), "0");
        EXPECT_EQ(sent->param("size"), "10");
        EXPECT_FALSE(sent->hasParam("tagid"));
        // The goods are in section 1; section 0 holds the count row.
        EXPECT_EQ(shownTable(page->view())->numberOfRows(1), static_cast<int64_t>(c.rows));
        EXPECT_EQ(countText(), c.count);
        EXPECT_FALSE(page->progress() && page->progress()->superview());
        page.reset();
        nav.reset();
    }
}

TEST_F(GoodsSearchTest, ANextPageAsksFromTheRowsHeldAndAGoodsRowOpensItsPage) {
    // Answers from the requested start like a server holding 14 goods: start 0 gives min(10, 14) =
    // 10 of them, start 10 gives min(10, 4) = 4. A page that asked from the wrong row would
    // therefore end up with a different number of rows than the 14 awaited below.
    server.onRequest(kGoodsSearch, [](const demo::Request& r) {
        const int start = std::stoi(r.param("start"));
        return Reply::envelope(200, "", goods(start, std::min(10, 14 - start), 14));
    });
    open("滤杯");
    runUntil([&] { return shownRowCount(page->view(), 1) == 10; });
    pullUp(*shownTable(page->view()));
    runUntil([&] { return shownRowCount(page->view(), 1) == 14; });
    EXPECT_EQ(lastSent(kGoodsSearch)->param("start"), "10");
    EXPECT_EQ(lastSent(kGoodsSearch)->param("f"), "0");
    EXPECT_EQ(shownTable(page->view())->numberOfRows(1), 14);

    // The list was just pulled at its end, so the first goods row is brought back into view and
    // laid out before its cell is asked for.
    shownTable(page->view())->scrollToRow({1, 0}, ui::TableViewScrollPosition::Top, false);
    shownTable(page->view())->layoutIfNeeded();
    ASSERT_TRUE(tap(shownTable(page->view())->cellForRow({1, 0})));
    finishAnimations();
    auto goodsPage = topAs<ShangPinController>(nav);
    ASSERT_TRUE(goodsPage);
    // The goods page loads the goods it was opened for.
    runUntil([&] { return lastSent("product/info.json") && lastSent("product/info.json")->param("productid") == "3200"; });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3200");
}

// ---- The goods of a tag.

class TagGoodsTest : public AppTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void open(int64_t tag) {
        page = std::make_shared<ShangpinLiebiaoController>("手冲咖啡", tag);
        nav = showInNavigation(page, true);
    }
    // The page's search bar: the only one on it.
    std::shared_ptr<ui::SearchBar> searchBar() {
        auto bars = findAll<ui::SearchBar>(page->view());
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    }
    // Types only when there is text, so an empty string means pressing search on an untouched
    // field. A failed ASSERT in here ends this helper only, and the calling test carries on.
    void search(const std::string& text) {
        ASSERT_TRUE(tap(searchBar()->searchField()));
        if (!text.empty()) {
            ASSERT_TRUE(typeText(text));
        }
        searchBar()->pressSearch();
    }
    // Looks inside the section head only, so buttons of this type elsewhere on the page are not
    // counted.
    std::vector<std::shared_ptr<XuanzeButton>> chips() { return findAll<XuanzeButton>(findById<SectionHeaderView>(page->view(), "list.sectionHead")); }
    std::shared_ptr<ShangpinLiebiaoController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// Tag 0 stands for no tag: the key is left out of the request instead of being sent as 0. An empty
// search then repeats the tag list, making the second request to that endpoint, and never touches
// the search endpoint. The field must also give up editing.
TEST_F(TagGoodsTest, AnEmptySearchWithoutATagReloadsTheTagListWithoutTagid) {
    server.reply(kByTag, Reply::envelope(200, "", goods(0, 3, 3)));
    open(0);
    runUntil([&] { return shownRowCount(page->view()) == 3; });
    EXPECT_FALSE(lastSent(kByTag)->hasParam("tagid"));
    EXPECT_EQ(lastSent(kByTag)->param("size"), "10");
    search("");
    runUntil([&] { return sentCount(kByTag) == 2; });
    EXPECT_FALSE(lastSent(kByTag)->hasParam("tagid"));
    EXPECT_EQ(sentCount(kGoodsSearch), 0u);
    EXPECT_FALSE(searchBar()->isEditing());
}

// Follows which source the list reloads from. Opening asks by tag 301; a search moves to the
// search endpoint without a tagid; a pull to refresh repeats that search; tapping a chip goes back
// to the tag endpoint with the chip's id.
TEST_F(TagGoodsTest, ASearchIsRepeatedByAPullUntilAChipChoosesATag) {
    // The chips' ids run from 401, so "手冲壶", the second, is expected to send 402. The search reply
    // holds two goods and no tags, which makes it distinct from the three goods of the tag list
    // and shows that a reply without tags leaves the chips alone.
    server.reply(kByTag, Reply::envelope(200, "", goods(0, 3, 3, tagsJson({"滤杯", "手冲壶", "咖啡豆"}, 401))));
    server.reply(kGoodsSearch, Reply::envelope(200, "", goods(20, 2, 2)));
    open(301);
    runUntil([&] { return chips().size() == 3; });
    EXPECT_EQ(lastSent(kByTag)->param("tagid"), "301");

    search("滤杯");
    runUntil([&] { return sentCount(kGoodsSearch) == 1 && shownRowCount(page->view()) == 2; });
    auto sent = lastSent(kGoodsSearch);
    EXPECT_EQ(sent->param("c"), "滤杯");
    // This page sends f as 1, where the search results page above sends 0.
    EXPECT_EQ(sent->param("f"), "1");
    EXPECT_FALSE(sent->hasParam("tagid"));
    EXPECT_EQ(chips().size(), 3u);  // the bar stays

    advance(1s);
    pullToRefresh(*shownTable(page->view()));
    runUntil([&] { return sentCount(kGoodsSearch) == 2; });
    EXPECT_EQ(lastSent(kGoodsSearch)->param("c"), "滤杯");
    EXPECT_FALSE(lastSent(kGoodsSearch)->hasParam("tagid"));

    const size_t byTag = sentCount(kByTag);
    ASSERT_TRUE(tapText(findById<SectionHeaderView>(page->view(), "list.sectionHead"), "手冲壶"));
    runUntil([&] { return sentCount(kByTag) == byTag + 1; });
    // Choosing a chip keeps the search text, although the list no longer comes from that search.
    EXPECT_EQ(page->searchText(), std::optional<std::string>("滤杯"));
    EXPECT_EQ(lastSent(kByTag)->param("tagid"), "402");
    EXPECT_EQ(sentCount(kGoodsSearch), 2u);
}

// A reply without tags, whether the array is empty or the key is missing, hides the bar and lets
// the table start at 65 instead of 110. The table always reaches down to 667: its height is 557
// with the bar and 602 without.
TEST_F(TagGoodsTest, ChipsAreSizedByTheirNamesAndTheTableStartsBelowTheBars) {
    struct Case {
        json tags;
        double top;
        bool barShown;
    };
    const std::vector<Case> cases = {
        {tagsJson({"滤杯", "手冲咖啡壶"}, 401), 110, true},
        {json::array(), 65, false},
        {nullptr, 65, false},
    };
    int64_t tag = 301;  // a tag of its own for each case: no cached page of another
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags.dump());
        server.reply(kByTag, Reply::envelope(200, "", goods(0, 2, 2, c.tags)));
        open(tag++);
        runUntil([&] { return shownRowCount(page->view()) == 2; });
        EXPECT_EQ(page->top(), c.top);
        EXPECT_EQ(shownTable(page->view())->frame().minY(), c.top);
        EXPECT_EQ(shownTable(page->view())->frame().height(), 667 - c.top);
        EXPECT_EQ(isVisible(*findById<SectionHeaderView>(page->view(), "list.sectionHead")), c.barShown);
        if (c.barShown) {
            auto all = chips();
            ASSERT_EQ(all.size(), 2u);
            // Sorted by position, so that the frames below do not depend on the order in which the
            // views are found.
            std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a->frame().minX() < b->frame().minX(); });
            // Two characters give a width of 40 and five give 70, that is 10 for each plus 20. The
            // first chip ends at 72 and the second starts 8 further on, at 80. That one ends at
            // 150, and the strip's content runs 15 beyond it to 165.
            EXPECT_EQ(all[0]->frame(), (ui::Rect{32, 12.5, 40, 20}));
            EXPECT_EQ(all[1]->frame(), (ui::Rect{80, 12.5, 70, 20}));
            EXPECT_EQ(findById<ui::ScrollView>(findById<SectionHeaderView>(page->view(), "list.sectionHead"), "tags.strip")->contentSize().width, 165);
        }
        page.reset();
        nav.reset();
    }
}

// The two outcomes leave different texts. After a failed reply the page still shows the texts of a
// search in progress, and only a successful reply with no goods brings the "nothing found" ones.
// No rows arrive in either case, so the waits look at the request being answered.
TEST_F(TagGoodsTest, AnEmptyFirstLoadSaysSoAndAFailedOneKeepsTheLoadingTexts) {
    server.reply(kByTag, Reply::envelope(500, "服务器开小差了", nullptr));
    open(301);
    runUntil([&] { return sentCount(kByTag) == 1 && lastSent(kByTag)->answered; });
    runUntilIdle();
    EXPECT_TRUE(isShown(page->view(), "搜索相关信息"));
    EXPECT_TRUE(isShown(page->view(), "正在搜索相关商品"));
    page.reset();
    nav.reset();

    server.reply(kByTag, Reply::envelope(200, "", goods(0, 0, 0)));
    open(302);
    // The count includes the failed request of the first page, hence 2.
    runUntil([&] { return sentCount(kByTag) == 2 && lastSent(kByTag)->answered; });
    runUntilIdle();
    EXPECT_TRUE(isShown(page->view(), "没有相关信息"));
    EXPECT_TRUE(isShown(page->view(), "没有搜索到相关商品"));
}

// The goods row's shift applies where the row can take it.
TEST_F(TagGoodsTest, TheFirstRowHasNoLeftShiftTheOthersTen) {
    EXPECT_EQ(ShangpinLiebiaoController::leftContForRow(0), 0);
    EXPECT_EQ(ShangpinLiebiaoController::leftContForRow(1), 10);
    server.reply(kByTag, Reply::envelope(200, "", goods(0, 3, 3)));
    open(301);
    runUntil([&] { return shownRowCount(page->view()) == 3; });
    shownTable(page->view())->layoutIfNeeded();
    for (int64_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<LiebiaoCell>(shownTable(page->view())->cellForRow({0, row}));
        ASSERT_TRUE(cell);
        // Checked where the row has the constant (a generic lambda, so that the question is asked).
        [row](auto& c) {
            // For a cell type without leftCont() this branch is discarded when the lambda is
            // instantiated, so the test still compiles and relies on the frame checks below.
            if constexpr (requires { c.leftCont(); }) {
                EXPECT_EQ(c.leftCont(), row == 0 ? 0 : 10) << row;
            }
        }(*cell);
        // The shift moves the separator; every row's picture keeps its place.
        EXPECT_EQ(cell->lineView()->frame().minX(), row == 0 ? 0 : 10) << row;
        EXPECT_EQ(findById<ui::ImageView>(cell, "goods.picture")->frame().minX(), 10) << row;
    }
}

// The row titled "滤杯2" is the third one, with id 3200 + 2, so opening the wrong row would show up
// as another product id.
TEST_F(TagGoodsTest, AGoodsRowOpensItsGoods) {
    server.reply(kByTag, Reply::envelope(200, "", goods(0, 3, 3)));
    open(301);
    runUntil([&] { return shownRowCount(page->view()) == 3; });
    auto table = shownTable(page->view());
    table->layoutIfNeeded();
    ASSERT_TRUE(tapRowShowing(*table, "滤杯2"));
    finishAnimations();
    ASSERT_TRUE(topAs<ShangPinController>(nav));
    runUntil([&] { return lastSent("product/info.json").has_value(); });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3202");
}

}  // namespace
}  // namespace zarv::test
