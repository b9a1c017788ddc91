/*
 * Drives the category picker and the item and tag search page through their views, with the demo
 * server answering, and checks what each page hands to its block. A test opens the page in a
 * navigation controller, waits until its requests are answered, then taps, types or pulls and
 * reads the rows, overlays and parameters that result. Both fixtures store the block's calls in a
 * vector, so a test can tell no call from a call with empty values. Special replies and holds have
 * to be set before the step that sends the request they concern.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Publish/TabListSelectViewController.h"
#include "Publish/TagScreeningViewController.h"
#include "Reply.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using demo::Reply;
using json = nlohmann::json;

constexpr const char* kTabs = "tab/list.json";
constexpr const char* kTags = "tag/official.json";
constexpr const char* kItems = "article/official.json";
constexpr const char* kAddItem = "article/addArticle.json";

// Ids count up from firstId in the order of the names: three names with firstId 21 get 21, 22 and
// 23. The paging test passes start + 1, so ids stay distinct from page to page.
json named(const std::vector<std::string>& names, int64_t firstId = 1) {
    json out = json::array();
    for (const auto& n : names) out.push_back({{"id", firstId++}, {"name", n}, {"head", "http://127.0.0.1:1/h.png"}});
    return out;
}

// ---- The category page.

class CategoryPageTest : public AppTest {
protected:
    // The page goes before the navigation controller and both before the base fixture's teardown;
    // as members they would otherwise live until the fixture object itself is destroyed, after
    // that teardown.
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The block only records the tab. Leaving the page is the page's own work, which is why the
    // tests look at the navigation stack as well as at chosen.
    void open() {
        page = TabListSelectViewController::initWithReturnTabMessage([this](const fnd::Value& tab) { chosen.push_back(tab); });
        nav = showInNavigation(page, true);
    }
    std::shared_ptr<ui::TableView> table() { return shownTable(page->view()); }
    std::vector<std::string> rows() { return rowsShown(*table()); }

    std::shared_ptr<TabListSelectViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<fnd::Value> chosen;
};

TEST_F(CategoryPageTest, ATapHandsTheTabToTheBlockThenPops) {
    open();
    runUntil([&] { return table()->numberOfRows(0) == 7; });
    const auto request = lastSent(kTabs);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    // The category list is asked for whole: no paging parameters and no search text go with the
    // request.
    for (const char* key : {"start", "size", "name"}) EXPECT_FALSE(request->hasParam(key)) << key;
    EXPECT_TRUE(isShown(page->view(), "分类标签"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"数码", "美妆", "家居", "美食", "穿搭", "出行", "运动"}));  // the seed's categories
    EXPECT_EQ(rowHeights(*table())[3], 50);
    EXPECT_TRUE(isNotShown(page->view(), "正在搜索相关信息"));

    ASSERT_TRUE(tapRowShowing(*table(), "美食"));
    // Read before the animations are run, so the block has to be called during the tap itself and
    // not once the pop has ended.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].get("name").stringValue(), "美食");
    EXPECT_EQ(chosen[0].get("id").intValue(), 4);
    finishAnimations();
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(CategoryPageTest, BackCallsNoBlock) {
    open();
    runUntil([&] { return table()->numberOfRows(0) == 7; });
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
    finishAnimations();
    EXPECT_NE(nav->topViewController(), page);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CategoryPageTest, AnEmptyListShowsTheEmptyViewAndAPullReplacesTheListWhole) {
    // The three replies are used up in this order: the opening gets the empty list, the first pull
    // three names, the second pull one.
    server.replyOnce(kTabs, Reply::envelope(200, "", json::array()));
    server.replyOnce(kTabs, Reply::envelope(200, "", named({"数码", "摄影", "穿搭"})));
    server.replyOnce(kTabs, Reply::envelope(200, "", named({"旅行"})));
    open();
    // An empty list gives no row count to wait for, so the wait is on the request having been
    // answered.
    runUntil([&] { return sentCount(kTabs) == 1 && lastSent(kTabs)->answered; });
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(isShown(page->view(), "搜索关信息"));
    EXPECT_TRUE(isShown(page->view(), "正在搜索相关信息"));

    pullToRefresh(*table());
    runUntil([&] { return table()->numberOfRows(0) == 3; });
    advance(1s);  // the header returns to rest
    EXPECT_TRUE(isNotShown(page->view(), "搜索关信息"));
    pullToRefresh(*table());
    // Going from three rows to one shows replacement; a pull that appended would give four.
    runUntil([&] { return table()->numberOfRows(0) == 1; });
    advance(1s);
    EXPECT_EQ(rows(), std::vector<std::string>{"旅行"});
}

// ---- The item and tag search.

class SearchPageTest : public AppTest {
protected:
    // The arguments of one call of the page's block. A cancel and a tag deletion both come with an
    // empty name, so done is what tells them apart.
    struct Handed {
        bool done;
        int64_t id;
        std::string name, head;
    };
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The type, the block and any starting text are set before the page is shown, because the
    // first search already uses them. An empty inputText leaves setInputText uncalled, which is
    // the case of a page opened without a title.
    std::shared_ptr<TagScreeningViewController> open(uint32_t type, const std::string& inputText = {}) {
        page = std::make_shared<TagScreeningViewController>();
        page->setupScreeningType(type, [this](bool done, int64_t id, const std::string& name, const std::string& head) {
            handed.push_back({done, id, name, head});
        });
        if (!inputText.empty()) page->setInputText(inputText);
        nav = showInNavigation(page, true);
        return page;
    }
    // Types text into the search bar, as a person does, and waits for the page's answer to it.
    void type(const std::string& text) {
        // The bar must already be editing. The text is added to what the field holds: "b" typed
        // after "a" searches for "ab". A failed ASSERT leaves only this helper, and the test
        // continues with its next line.
        ASSERT_TRUE(searchBar()->isEditing());
        ASSERT_TRUE(typeText(text));
    }
    // Waits until path has been asked at least once and no request to whatever path is open. A
    // held request keeps the count above zero, so tests that hold a reply wait on heldCount
    // instead.
    void settle(const char* path) {
        runUntil([&] { return lastSent(path) && sent().unanswered() == 0; });
    }
    std::shared_ptr<ui::TableView> table() { return shownTable(page->view()); }
    // The search field at the top: the page's one search bar.
    std::shared_ptr<ui::SearchBar> searchBar() {
        const auto bars = findAll<ui::SearchBar>(page->view());
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        // With no bar found the result is null.
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    }
    // The results under the top row, by name.
    std::vector<std::string> names() { return rowsShown(*table(), TagScreeningViewController::kResultsSection); }
    std::vector<std::string> overlays() { return shownHUDTexts(page->view()); }
    // Gives the first non-empty attributed text in the top row. The failures stay distinct:
    // nullopt when the section has no row, "?" when the row has no cell, and an empty string when
    // no label has such text.
    std::optional<std::string> topRow() {
        auto table = this->table();
        table->layoutIfNeeded();
        if (table->numberOfRows(TagScreeningViewController::kTopSection) == 0) return std::nullopt;
        auto cell = table->cellForRow({TagScreeningViewController::kTopSection, 0});
        if (!cell) return "?";
        auto labels = findAll<ui::Label>(cell);
        for (auto& l : labels)
            if (!l->attributedText().string().empty()) return l->attributedText().string();
        return "";
    }
    bool tapTopRow() {
        // Layout comes first so that the cell asked for belongs to the rows as they are now.
        table()->layoutIfNeeded();
        return tap(table()->cellForRow({TagScreeningViewController::kTopSection, 0}));
    }

    std::shared_ptr<TagScreeningViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<Handed> handed;
};

TEST_F(SearchPageTest, EachKindHasItsPlaceholderTopRowAndChoice) {
    struct Case {
        uint32_t type;
        json results;
        std::string placeholder, top;
        std::optional<int64_t> handedId;  // what choosing the top row hands back (none: nothing)
    };
    // A new tag is handed back with id 0 and needs no request, while a new item first gets its id
    // from the server. Type 2 can't add: its top row is only a message, worded by whether the
    // search found something, and a tap on it hands back nothing.
    const std::vector<Case> cases = {
        {0, named({"手冲咖啡"}), "搜索标签", "增加标签: abc", 0},
        {1, named({"复古旁轴相机"}), "搜索物品/品牌/型号", "增加物品: abc", 6001},
        {2, json::array(), "", "未找到 abc 的相关物品", std::nullopt},
        {2, named({"复古旁轴相机"}), "", "请选择 abc 的相关物品", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        const char* path = c.type == 0 ? kTags : kItems;
        // Tags arrive under "ts" and items under "article". The total equals the number of
        // results, so one page holds them all. The reply must serve two searches, the one on
        // opening and the one after typing.
        server.reply(path, Reply::envelope(200, "", {{c.type == 0 ? "ts" : "article", c.results}, {"total", c.results.size()}}));
        handed.clear();
        open(c.type);
        settle(path);
        EXPECT_EQ(searchBar()->placeholder(), c.placeholder);
        EXPECT_FALSE(topRow()) << "no top row for an empty text";
        type("abc");
        settle(path);
        EXPECT_EQ(lastSent(path)->param("name"), "abc");
        EXPECT_EQ(topRow().value_or("none"), c.top);
        ASSERT_TRUE(tapTopRow());
        runUntil([&] { return sent().unanswered() == 0; });
        // An added item is handed back only after its message has been up for two seconds; the
        // other kinds need no wait but share the step.
        advance(2s);
        if (c.handedId) {
            ASSERT_EQ(handed.size(), 1u);
            EXPECT_TRUE(handed[0].done);
            EXPECT_EQ(handed[0].id, *c.handedId);
            EXPECT_EQ(handed[0].name, "abc");
        } else {
            EXPECT_TRUE(handed.empty());
        }
        EXPECT_EQ(sentCount(kAddItem), c.type == 1 ? 1u : 0u);
        // Replies and recorded requests are cleared for each case, or the addition sent by the
        // item case would still be counted in the cases after it.
        server.clearReplies();
        sent().clear();
        page.reset();
        nav.reset();
    }
}

TEST_F(SearchPageTest, ATagOpenedOnItsTitleOffersItsDeletion) {
    open(0, "abc");
    settle(kTags);
    EXPECT_EQ(searchBar()->text(), "abc");
    EXPECT_EQ(lastSent(kTags)->param("name"), "abc");
    EXPECT_EQ(topRow().value_or("none"), "增加标签: abc");
    ASSERT_TRUE(searchBar()->searchField()->clearText());
    // Checked before the new search settles: the row follows the text at once. A page opened
    // without a title shows no top row for an empty text; this one had a title, so it offers to
    // delete it.
    EXPECT_EQ(topRow().value_or("none"), "删除标签");
    settle(kTags);
    EXPECT_FALSE(lastSent(kTags)->hasParam("name"));
    ASSERT_TRUE(tapTopRow());
    // A deletion is a finished choice with an empty name, not a cancel.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].done);
    EXPECT_EQ(handed[0].name, "");
}

TEST_F(SearchPageTest, AResultRowHandsBackItsRecordAndCancelHandsBackNo) {
    open(1);
    settle(kItems);
    ASSERT_FALSE(names().empty());
    EXPECT_EQ(names()[0], "声屿 SY90 头戴降噪耳机");  // the seed's most hooked item
    ASSERT_TRUE(tapRowShowing(*shownTable(page->view()), "声屿 SY90 头戴降噪耳机"));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].done);
    EXPECT_EQ(handed[0].id, 1001);
    // rfind with position 0 tests for a prefix; the port after it is left unchecked.
    EXPECT_EQ(handed[0].head.rfind("http://127.0.0.1:", 0), 0u) << handed[0].head;
    EXPECT_FALSE(searchBar()->isEditing());
    EXPECT_EQ(nav->topViewController(), page);  // the opener closes it

    ASSERT_TRUE(tapText(page->view(), "取消"));
    // The page is still open after the first choice, so the cancel reaches the same block as a
    // second call.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_FALSE(handed[1].done);
    EXPECT_EQ(handed[1].id, 0);
    EXPECT_EQ(handed[1].name, "");
}

TEST_F(SearchPageTest, PagesOfTwentyFollowTheCountUntilTheTotal) {
    // Answers from the requested start: 0 gives 0 to 19, 20 gives 20 to 39, and 40 gives only 40
    // to 44, as the total of 45 cuts the last page short.
    server.onRequest(kTags, [](const demo::Request& r) {
        const int start = std::stoi(r.param("start"));
        std::vector<std::string> names;
        for (int i = start; i < std::min(start + 20, 45); ++i) names.push_back("标签" + std::to_string(i));
        return Reply::envelope(200, "", {{"ts", named(names, start + 1)}, {"total", 45}});
    });
    open(0);
    settle(kTags);
    EXPECT_EQ(names().size(), 20u);
    EXPECT_EQ(lastSent(kTags)->param("size"), "20");
    // Each pull sends the number of rows already loaded as start: 20 rows ask from 20 and reach
    // 40, then 40 rows ask from 40 and reach 45.
    for (size_t expected : {40u, 45u}) {
        ASSERT_EQ(findAll<RefreshBackFooter>(table()).size(), 1u);  // the pull-up footer
        pullUp(*table());
        runUntil([&] { return table()->numberOfRows(TagScreeningViewController::kResultsSection) == static_cast<int64_t>(expected); });
        advance(1s);  // the footer returns to rest
        EXPECT_EQ(lastSent(kTags)->param("start"), std::to_string(expected == 40u ? 20 : 40));
    }
    runUntilIdle();
    // With 45 of 45 rows loaded the footer is taken away, so no fourth request can be pulled.
    EXPECT_TRUE(findAll<RefreshBackFooter>(table()).empty());
    EXPECT_EQ(names().back(), "标签44");
    EXPECT_EQ(sentCount(kTags), 3u);
}

TEST_F(SearchPageTest, AddingAnItemShowsTheServersTextForTwoSecondsFirst) {
    open(1);
    settle(kItems);
    // Holding the reply keeps the addition pending long enough to read the overlay shown
    // meanwhile.
    server.hold(kAddItem);
    type("竹制桌面书立");
    settle(kItems);
    ASSERT_TRUE(tapTopRow());
    runUntil([&] { return server.heldCount(kAddItem) == 1; });
    EXPECT_EQ(overlays(), std::vector<std::string>{"增在增加物品"});
    EXPECT_EQ(lastSent(kAddItem)->param("name"), "竹制桌面书立");
    server.release(kAddItem);
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_EQ(overlays(), std::vector<std::string>{"添加成功"});
    // The two steps enclose the two-second mark: nothing is handed over at 1900 ms, and the item
    // is there at 2000 ms, when the overlay has gone too.
    advance(1900ms);
    EXPECT_TRUE(handed.empty());
    advance(100ms);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].id, 6001);  // the first item added to the demo state
    EXPECT_EQ(handed[0].name, "竹制桌面书立");
    EXPECT_EQ(handed[0].head, "");
    EXPECT_TRUE(overlays().empty());
}

TEST_F(SearchPageTest, AFailedAdditionHandsNothingBack) {
    server.reply(kAddItem, Reply::envelope(500, "名称不合规"));
    open(1);
    settle(kItems);
    type("x");
    settle(kItems);
    ASSERT_TRUE(tapTopRow());
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_TRUE(overlays().empty());
    // Longer than the two seconds a successful addition waits, so an empty list here means the
    // block is not called, rather than not called yet.
    advance(3s);
    EXPECT_TRUE(handed.empty());
}

TEST_F(SearchPageTest, ASlowReplyForAnOldTextNeverReplacesTheList) {
    server.onRequest(kItems, [](const demo::Request& r) {
        return Reply::envelope(200, "", {{"article", named({"结果 " + r.param("name")})}, {"total", 1}});
    });
    open(1);
    settle(kItems);
    // Only the search for exactly "a" is held; the later one for "ab" is answered at once and so
    // overtakes it.
    server.hold(kItems, [](const demo::Request& r) { return r.param("name") == "a"; });
    type("a");
    runUntil([&] { return server.heldCount(kItems) == 1; });
    type("b");
    runUntil([&] { return names() == std::vector<std::string>{"结果 ab"}; });
    // The old reply arrives last. If the page took it, the row would turn into "结果 a", so the
    // names are compared again after everything has run.
    server.release(kItems);
    runUntil([&] { return sent().unanswered() == 0; });
    runUntilIdle();
    EXPECT_EQ(names(), std::vector<std::string>{"结果 ab"});
}

TEST_F(SearchPageTest, TheTagSearchNeverShowsTheItemSearchsCachedPage) {
    open(1);
    settle(kItems);
    type("相机");
    settle(kItems);
    ASSERT_FALSE(names().empty());
    page.reset();
    nav.reset();

    // While the tag reply is held, rows could only come from a stored page. The text is the same
    // as in the item search before, so a cache that ignored the kind of search would show items
    // here.
    server.hold(kTags);
    open(0, "相机");
    runUntil([&] { return server.heldCount(kTags) == 1; });
    runUntilIdle();
    EXPECT_TRUE(names().empty());
    server.release(kTags);
    runUntil([&] { return !names().empty(); });
    EXPECT_EQ(names(), (std::vector<std::string>{"胶片相机", "复古相机"}));  // the seed's tags holding the text
}

}  // namespace
}  // namespace zarv::test
