#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WanderChecks.h"
#include "ZarvTest.h"
#include "foundation/Files.h"

namespace zarv::test {
namespace {

using sim::Finding;
using sim::ScreenNode;

ScreenNode view(std::string className, std::string text = "", ui::Rect shown = {0, 0, 100, 20}, std::vector<ScreenNode> children = {}) {
    ScreenNode node;
    node.className = std::move(className);
    node.text = std::move(text);
    node.shownRect = shown;
    node.children = std::move(children);
    return node;
}

ScreenNode label(std::string text, ui::Rect shown = {0, 0, 100, 20}) { return view("Label", std::move(text), shown); }

ScreenNode row(std::vector<ScreenNode> children, ui::Rect shown = {0, 0, 375, 80}) {
    auto node = view("TableViewCell", "", shown, std::move(children));
    node.isRow = true;
    return node;
}

// A list of one section holding the rows (rowCount of them in all, the shown ones by default).
ScreenNode list(std::vector<ScreenNode> rows, ui::Rect shown = {0, 64, 375, 603}, int64_t rowCount = -1, bool loadedToEnd = true) {
    auto node = view("QAVTableView", "", shown, std::move(rows));
    node.isList = true;
    node.sectionRows = {rowCount >= 0 ? rowCount : static_cast<int64_t>(node.children.size())};
    for (auto& row : node.children)
        if (row.isRow && row.section < 0) row.section = 0;
    node.loadedToEnd = loadedToEnd;
    return node;
}

// A tab of a tab strip: a button and its title label.
ScreenNode tab(std::string title, bool selected, ui::Rect shown) {
    auto button = view("Button", title, shown, {label(title, shown)});
    button.isControl = true;
    button.selected = selected;
    return button;
}

// A window with one page whose root view holds the views.
ScreenNode screen(std::vector<ScreenNode> views) {
    auto page = view("View", "", {0, 0, 375, 667}, std::move(views));
    page.page = "SomePage";
    return view("Window", "", {0, 0, 375, 667}, {page});
}

const ui::Rect kOffScreen{};

TEST(WanderChecksTest, BrokenTextsAreNullNanUndefinedAsWordsAndBracesOfJSON) {
    struct Case {
        std::string text;
        bool broken;
    };
    const std::vector<Case> cases = {
        {"null", true},           {"(null)", true},       {"NULL", true},          {"价格null元", true},
        {"nan", true},            {"¥NaN", true},         {"undefined", true},     {"{\"title\": 1}", true},
        {"看看}", true},          {"Nanjing", false},     {"nullable", false},     {"annulled", false},
        {"用了三个月的降噪耳机", false}, {"[微笑]", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sim::findBrokenTexts(screen({label(c.text)})).size(), c.broken ? 1u : 0u);
    }
    const auto found = sim::findBrokenTexts(screen({label("null")}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"broken text", "SomePage: Label \"null\" reads \"null\""}));
    // What is not on the screen is not read.
    EXPECT_TRUE(sim::findBrokenTexts(screen({label("null", kOffScreen)})).empty());
}

TEST(WanderChecksTest, WaitsLeftOnTheScreenAreFound) {
    auto spinner = view("ActivityIndicator");
    spinner.waitingFor = "a spinner";
    auto picture = view("ImageView", "", {0, 0, 60, 60});
    picture.waitingFor = "a placeholder picture (http://127.0.0.1/pic/a.png)";
    auto offScreen = view("QAVRefreshFooter_Triangle", "", kOffScreen);
    offScreen.waitingFor = "a loading footer";
    const auto found = sim::findWaits(screen({spinner, label("加载中"), picture, offScreen}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (Finding{"still loading", "SomePage shows a spinner (ActivityIndicator)"}));
    EXPECT_EQ(found[1].detail, "SomePage shows a placeholder picture (http://127.0.0.1/pic/a.png) (ImageView)");
}

TEST(WanderChecksTest, ARecordInTwoRowsOfOneListIsFoundOnce) {
    auto post = [](const std::string& title, double y) {
        return row({label(title, {10, y + 10, 300, 20}), label("25", {10, y + 40, 20, 20})}, {0, y, 375, 80});
    };
    const auto found = sim::findRecordsTwice(screen({list({post("台灯", 64), post("帆布包", 144), post("台灯", 224), post("台灯", 304)})}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"record twice", "SomePage: two rows of QAVTableView read \"台灯 | 25\""}));

    // Rows that differ in one text, rows of two lists, rows of numbers only, rows of one text (a
    // post's body repeating its heading), a row off the screen.
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({post("台灯", 64), row({label("台灯"), label("26")})})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({post("台灯", 64)}), list({post("台灯", 64)})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({row({label("1"), label("2")}), row({label("1"), label("2")})})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({row({label("一段小标题")}), row({label("一段小标题")})})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({post("台灯", 64), row({label("台灯"), label("25")}, kOffScreen)})})).empty());
}

TEST(WanderChecksTest, PricesAreReadAsShown) {
    struct Case {
        std::string text;
        std::optional<int64_t> fen;
    };
    const std::vector<Case> cases = {
        {"¥1299", 129900}, {"￥1299.00", 129900}, {"¥ 99.5", 9950},   {"¥1,299", 129900}, {"¥39起", 3900},
        {"1399.00元", 139900}, {"2499元", 249900},
        {"1299", {}},      {"¥", {}},              {"¥12.345", {}},   {"合计：¥1299", {}}, {"¥12.", {}},
        {"元", {}},        {"共3元", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sim::priceIn(c.text), c.fen);
    }
}

TEST(WanderChecksTest, APriceBesideAGoodsTitleIsOneOfTheSeedsPricesForIt) {
    sim::SeedRecords goods;
    goods.addPrice("降噪耳机 Pro", 129900);
    goods.addPrice("降噪耳机 Pro", 139900);  // a SKU's
    goods.addPrice("香薰机", 29900);
    auto card = [](std::vector<ScreenNode> views) { return row(std::move(views)); };

    EXPECT_TRUE(sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro"), label("¥1399.00")})})}), goods).empty());
    const auto found = sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro"), label("¥129900")})})}), goods);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"wrong price", "SomePage: \"降噪耳机 Pro\" shows \"¥129900\", the seed's prices are ¥1299, ¥1399"}));

    // A row of two goods tells no price apart; a price outside the title's row is another's.
    EXPECT_TRUE(sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro"), label("香薰机"), label("¥1")})})}), goods).empty());
    EXPECT_TRUE(sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro")}), card({label("¥1")})})}), goods).empty());
    // A goods page: the title and the price in its head, beside nothing of another goods.
    const auto head = view("View", "", {0, 64, 375, 200}, {label("香薰机"), view("View", "", {0, 100, 375, 40}, {label("¥399")})});
    EXPECT_EQ(sim::findWrongPrices(screen({head}), goods).size(), 1u);
    // A text that is no goods' title is not checked.
    EXPECT_TRUE(sim::findWrongPrices(screen({card({label("台灯"), label("¥1")})}), goods).empty());
    // An order's sums under its one goods, each after its label, are no price of the goods; the
    // goods' own price beside them still is.
    auto order = [&](const char* own) {
        return view("View", "", {0, 64, 375, 400},
                    {label("香薰机"), label(own), label("运费"), label("10.00 元"), label("商品合计"), label("309.00 元")});
    };
    EXPECT_TRUE(sim::findWrongPrices(screen({order("299.00 元")}), goods).empty());
    EXPECT_EQ(sim::findWrongPrices(screen({order("309.00 元")}), goods).size(), 1u);
}

TEST(WanderChecksTest, ACountOverAListLoadedToItsEndIsTheRecordsItShows) {
    sim::SeedRecords seed;
    for (const char* title : {"台灯", "帆布包", "折叠伞", "手冲壶"}) seed.addTitle(title);
    auto rows = [](int n, int64_t section = 0, double top = 150) {
        std::vector<ScreenNode> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(row({label("第 " + std::to_string(i) + " 条"), label("阿橙")}, {0, top + 80 * i, 375, 80}));
            out.back().section = section;
        }
        return out;
    };
    const ui::Rect over{15, 70, 200, 20};
    const ui::Rect below{0, 100, 375, 567};
    auto counts = [&](std::vector<ScreenNode> views) { return sim::findWrongCounts(screen(std::move(views)), seed); };

    const auto found = counts({label("共3条回复", over), list(rows(2), below)});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"wrong count", "SomePage: \"共3条回复\" over QAVTableView of 2 rows"}));
    EXPECT_EQ(counts({label("全部评论(3)", over), list(rows(2), below)}).size(), 1u);
    // The same number; a list with more to load; a count far above it; a text of two numbers.
    EXPECT_TRUE(counts({label("共2条回复", over), list(rows(2), below)}).empty());
    EXPECT_TRUE(counts({label("共3条回复", over), list(rows(2), below, 2, false)}).empty());
    EXPECT_TRUE(counts({label("共3条回复", {15, 0, 200, 20}), list(rows(2), below)}).empty());
    EXPECT_TRUE(counts({label("共36篇晒物,14个商品", over), list(rows(2), below)}).empty());

    // Tabs in the list's header: the selected one counts the list, once; another counts nothing.
    auto withHeader = [&](std::vector<ScreenNode> header, std::vector<ScreenNode> listRows) {
        auto l = list(std::move(listRows), below);
        l.children.insert(l.children.begin(), view("View", "", {0, 100, 375, 44}, std::move(header)));
        return l;
    };
    EXPECT_EQ(counts({withHeader({tab("晒物 · 3", true, {0, 100, 187, 44}), tab("商品 · 2", false, {187, 100, 187, 44})}, rows(2))}),
              (std::vector<Finding>{{"wrong count", "SomePage: \"晒物 · 3\" over QAVTableView of 2 rows"}}));
    EXPECT_TRUE(counts({withHeader({tab("晒物 · 2", true, {0, 100, 187, 44}), tab("商品 · 9", false, {187, 100, 187, 44})}, rows(2))}).empty());

    // A count in a row scrolled up to the list's top edge is no count above it.
    auto scrolled = list(rows(2), below);
    scrolled.children[0].children[0].text = "商品评价 (20)";
    scrolled.children[0].children[0].shownRect = {15, 100, 345, 1};
    EXPECT_TRUE(counts({scrolled}).empty());

    // A count in the header far above the rows counts something else (a circle's members).
    auto far = withHeader({label("认证已拥有(8)", {15, 100, 200, 20})}, rows(2));
    for (auto& r : far.children)
        if (r.isRow) r.shownRect = r.shownRect.offsetBy(0, 150);
    EXPECT_TRUE(counts({far}).empty());

    // A section's header counts its section only: a head section of three rows, then two posts.
    auto sections = list({}, below);
    sections.sectionRows = {3, 2};
    for (auto& r : rows(1, 0, 100)) sections.children.push_back(r);
    auto header = tab("晒物 · 2", true, {0, 200, 187, 44});
    header.headerOfSection = 1;
    sections.children.push_back(header);
    for (auto& r : rows(2, 1, 250)) sections.children.push_back(r);
    EXPECT_TRUE(counts({sections}).empty());
    sections.children[1].text = sections.children[1].children[0].text = "晒物 · 4";
    EXPECT_EQ(counts({sections}).size(), 1u);

    // Posts two to a row: five posts fill three rows.
    std::vector<ScreenNode> pairs;
    for (int i = 0; i < 2; ++i) pairs.push_back(row({label("台灯"), label("帆布包")}, {0, 150.0 + 100 * i, 375, 100}));
    EXPECT_TRUE(counts({label("共5篇", over), list(pairs, below, 3)}).empty());
    EXPECT_EQ(counts({label("共7篇", over), list(pairs, below, 3)}),
              (std::vector<Finding>{{"wrong count", "SomePage: \"共7篇\" over QAVTableView of 3 rows of 2"}}));
}

class SeedRecordsTest : public ZarvTest {};

TEST_F(SeedRecordsTest, ReadsEveryPriceOfEachGoodsAndTheTitlesFromTheSeed) {
    fnd::Files::ensureDirectory(tempDir() / "seed");
    fnd::Files::writeFileAtomically(tempDir() / "seed" / "goods.json", R"([
      {"id": 1, "title": "降噪耳机 Pro", "price": 129900, "yprice": 159900,
       "skus": [{"id": 401, "price": 129900}, {"id": 402, "price": 139900}]},
      {"id": 2, "title": "香薰机", "price": 29900}])");
    fnd::Files::writeFileAtomically(tempDir() / "seed" / "posts.json", R"([{"id": 20101, "title": "用了三个月的降噪耳机"}])");
    std::string error;
    auto seed = sim::SeedRecords::read(tempDir(), &error);
    ASSERT_TRUE(seed) << error;
    ASSERT_TRUE(seed->pricesOf("降噪耳机 Pro"));
    EXPECT_EQ(*seed->pricesOf("降噪耳机 Pro"), (std::set<int64_t>{129900, 139900, 159900}));
    EXPECT_EQ(*seed->pricesOf("香薰机"), (std::set<int64_t>{29900}));
    EXPECT_FALSE(seed->pricesOf("台灯"));
    EXPECT_FALSE(seed->pricesOf("用了三个月的降噪耳机"));
    EXPECT_TRUE(seed->isTitle("用了三个月的降噪耳机"));
    EXPECT_TRUE(seed->isTitle("香薰机"));
    EXPECT_FALSE(seed->isTitle("台灯"));

    EXPECT_FALSE(sim::SeedRecords::read(tempDir() / "nowhere", &error));
    EXPECT_NE(error.find("goods.json"), std::string::npos);
}

}  // namespace
}  // namespace zarv::test
