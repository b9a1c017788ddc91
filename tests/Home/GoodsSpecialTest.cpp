/*
 * Drives the page of a goods theme against a scripted server, and the goods row on its own. The
 * page tests set the server's reply, open the page through the fixture, wait until the list or the
 * event count reaches the expected state, and then look at the rows, the requests and the top
 * page. The row tests fill a single JieShaoCell again and again, so that whatever one goods leaves
 * behind is seen with the next. Event and request counts add up within a test, so the order of the
 * steps matters.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/ViewFrame.h"
#include "Home/JieShaoCell.h"
#include "Home/TableHeadViewCell.h"
#include "Home/ZhuantiController.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Mall/ZarvBuySelectView.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Web/SomeWebViewController.h"
#include "Widgets/QAVTableView.h"
#include "services/Analytics.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

constexpr const char* kPath = "product/theme.json";

// The price is passed as JSON because its form goes with the type: a number for type 1, a finished
// text for type 0.
json goodsJson(int64_t id, int type, json price) {
    return {{"id", id}, {"target", 1}, {"type", type}, {"title", "手冲咖啡滤杯 陶瓷 1-2人份"},
            {"reasons", "三孔慢流，新手也容易冲出均匀的萃取。"}, {"price", price},
            {"pic", {{"img", "http://127.0.0.1:1/g.png"}}}, {"url", "https://shop.example.com/item/" + std::to_string(id)},
            {"channel", "淘宝"}};
}

// Goods first..first+count-1 of a theme that has total goods.
json page(int first, int count, int total, json theme = {{"id", 501}, {"title", "周末在家的慢生活"}}) {
    json ps = json::array();
    // Odd goods are type 1 with a number as price, even ones type 0 with a text. So page(0, 2, 2)
    // holds 3100 of type 0 and 3101 of type 1.
    for (int i = first; i < first + count; ++i) ps.push_back(goodsJson(3100 + i, i % 2, i % 2 ? json(1990) : json("129元")));
    return {{"theme", theme}, {"ps", ps}, {"total", total}};
}

class GoodsSpecialTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    // The fixture's members would otherwise live until after TearDown, and the page would outlast
    // what AppTest takes down.
    void TearDown() override {
        topic.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> open(int64_t themeid = 501) {
        topic = std::make_shared<ZhuantiController>();
        topic->setThemeidNum(themeid);
        return showInNavigation(topic, true);
    }
    // Needs an opened page: both the topic and its table are dereferenced unchecked.
    ui::TableView& table() { return *shownTable(topic->view()); }
    bool footerShown() { return !findAll<RefreshBackFooter>(shownTable(topic->view())).empty(); }
    // A running total, so a test compares it with an earlier reading or knows how many events came
    // before.
    size_t events() { return svc::Analytics::shared().eventsNamed("commoditySubject").size(); }

    std::shared_ptr<ZhuantiController> topic;
};

TEST_F(GoodsSpecialTest, HeaderAloneUntilTheReplyThenCachedAndServerPagesEachFillTheList) {
    // Held before the page opens, so the reply cannot arrive while the header alone is being
    // checked.
    server.hold(kPath);
    open();
    runUntil([&] { return server.heldCount(kPath) == 1; });
    auto sent = lastSent(kPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "GET");
    EXPECT_EQ(sent->param("themeid"), "501");
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "10");
    // Only the header, sized from no theme: trunc(375 × 0.75 + 104).
    EXPECT_EQ(table().numberOfRows(0), 1);
    EXPECT_EQ(table().numberOfRows(1), 0);
    EXPECT_EQ(table().rectForRow({0, 0}).height(), 385);
    EXPECT_TRUE(topic->headNavigationView()->alpha() < 0.01);
    server.release(kPath);
    runUntil([&] { return shownRowCount(topic->view(), 1) == 10; });
    EXPECT_EQ(events(), 1u);
    EXPECT_GT(table().rectForRow({0, 0}).height(), 385);
    EXPECT_TRUE(isShown(topic->view(), "周末在家的慢生活"));

    // A second visit: the cached page first, then the server's; one event for the two.
    waitForCacheWrites();
    // Three goods and another title, so the server's page can be told from the ten cached rows.
    server.reply(kPath, Reply::envelope(200, "", page(0, 3, 3, {{"id", 502}, {"title", "换了专题"}})));
    // Keeps the server's page back until the cached one has been seen; otherwise the ten rows
    // might be replaced before the check.
    server.hold(kPath);
    topic.reset();
    open();
    runUntil([&] { return shownRowCount(topic->view(), 1) == 10; });
    EXPECT_EQ(table().numberOfRows(1), 10);
    EXPECT_EQ(events(), 1u);
    server.release(kPath);
    runUntil([&] { return shownRowCount(topic->view(), 1) == 3; });
    EXPECT_EQ(table().numberOfRows(1), 3);
    EXPECT_EQ(events(), 2u);
    EXPECT_TRUE(isShown(topic->view(), "换了专题"));
}

TEST_F(GoodsSpecialTest, TheEventNamesOnlyATitleAndAnIdAboveZero) {
    struct Case {
        json theme;
        fnd::Value attributes;
    };
    // An attribute is left out altogether when its value is missing, and the id goes out as text.
    // An id of 0 counts as missing.
    const std::vector<Case> cases = {
        {{{"id", 501}, {"title", "好物"}}, fnd::Value::dict({{"专题名", "好物"}, {"专题ID", "501"}})},
        {{{"id", 0}, {"title", "好物"}}, fnd::Value::dict({{"专题名", "好物"}})},
        {{{"id", 9}}, fnd::Value::dict({{"专题ID", "9"}})},
    };
    open();
    // Opening the page reports an event of its own. It has to be in before the loop takes its
    // first count.
    runUntil([&] { return events() == 1; });
    for (const auto& c : cases) {
        server.reply(kPath, Reply::envelope(200, "", page(0, 1, 1, c.theme)));
        const size_t before = events();
        advance(1s);
        pullToRefresh(table());
        // Once the count has grown by one, the last event belongs to this case's theme.
        runUntil([&] { return events() == before + 1; });
        EXPECT_EQ(svc::Analytics::shared().eventsNamed("commoditySubject").back().attributes.toJSON(), c.attributes.toJSON())
            << c.theme.dump();
    }
}

TEST_F(GoodsSpecialTest, TheFooterGoesAtTheTotalAndComesBackWhenARefreshReportsMore) {
    // Shared with the server's thread, which may still answer a late request after the test.
    auto serverTotal = std::make_shared<std::atomic<int>>(14);
    // Cuts each page from the current total: start 10 of 14 gives min(10, 4) = 4 goods. The lambda
    // holds its own share of the counter, which therefore lives as long as the handler.
    server.onRequest(kPath, [serverTotal](const demo::Request& r) {
        const int start = std::stoi(r.param("start"));
        const int total = serverTotal->load();
        return Reply::envelope(200, "", page(start, std::min(10, total - start), total));
    });
    open();
    runUntil([&] { return shownRowCount(topic->view(), 1) == 10; });
    EXPECT_TRUE(footerShown());
    pullUp(table());
    runUntil([&] { return shownRowCount(topic->view(), 1) == 14; });
    EXPECT_EQ(lastSent(kPath)->param("start"), "10");
    EXPECT_EQ(table().numberOfRows(1), 14);
    advance(1s);
    EXPECT_FALSE(footerShown());

    // The refresh starts from 0 again, so the 14 rows shrink to the first 10, and 10 of 30 calls
    // for the footer.
    serverTotal->store(30);
    advance(1s);
    pullToRefresh(table());
    runUntil([&] { return shownRowCount(topic->view(), 1) == 10 && footerShown(); });
}

TEST_F(GoodsSpecialTest, PricesInFenOrAsSentAndTheFormerPrice) {
    struct Case {
        fnd::Value goods;
        std::string price, former;
    };
    // For type 1 the number is in hundredths: 1990 becomes 19.90 and 2000 a plain 20 without
    // decimals. For type 0 the text is shown as sent.
    const std::vector<Case> cases = {
        {fnd::Value::dict({{"type", 1}, {"price", 1990}, {"yprice", 2990}}), "19.90元", "29.90元"},
        {fnd::Value::dict({{"type", 1}, {"price", 2000}}), "20元", ""},
        {fnd::Value::dict({{"type", 0}, {"price", "129元起"}, {"yprice", "159元"}}), "129元起", "159元"},
    };
    auto cell = JieShaoCell::create();
    std::string formerBefore;  // the row is filled again: a former price must not stay
    for (const auto& c : cases) {
        cell->setJieShaoWithDict(Goods(c.goods));
        EXPECT_TRUE(isShown(cell, c.price));
        if (!c.former.empty()) {
            EXPECT_TRUE(isShown(cell, c.former));
            formerBefore = c.former;
        } else {
            // Guards the order of the table: a goods without a former price must follow one that
            // has it, or there would be no old text to look for.
            ASSERT_FALSE(formerBefore.empty());
            EXPECT_TRUE(isNotShown(cell, formerBefore));
        }
    }
}

TEST_F(GoodsSpecialTest, AReusedRowSwapsTheStoreStripAndTheGradient) {
    // With isrz 1 the strip carries the certified mark; with 0 the store's name stands without it.
    auto store = [](int isrz) {
        return fnd::Value::dict({{"name", "慢生活家居馆"}, {"isrz", isrz}, {"head", fnd::Value::dict({{"img", "http://127.0.0.1:1/s.png"}})}});
    };
    auto cell = JieShaoCell::create();
    cell->setJieShaoWithDict(Goods(fnd::Value::dict({{"type", 1}, {"store", store(1)}})));
    EXPECT_TRUE(isShown(cell, "认证商家"));
    EXPECT_TRUE(isShown(cell, "慢生活家居馆"));
    // Looked up afresh on each call, since the view may not exist until a goods without a store is
    // shown.
    const auto shade = [&] { return findById<ui::ImageView>(cell, "goods.gradient"); };
    EXPECT_FALSE(shade() && !shade()->isHidden());

    cell->setJieShaoWithDict(Goods(fnd::Value::dict({{"type", 1}})));
    EXPECT_TRUE(isNotShown(cell, "慢生活家居馆"));
    ASSERT_TRUE(shade());
    EXPECT_FALSE(shade()->isHidden());
    // Over the bottom of the picture, which is (375 − 40) × 0.75 high.
    EXPECT_EQ(shade()->frame(), (ui::Rect{0, 335 * 0.75 - 100, 335, 100}));

    // Any store hides the gradient again, certified or not.
    cell->setJieShaoWithDict(Goods(fnd::Value::dict({{"type", 1}, {"store", store(0)}})));
    EXPECT_TRUE(isShown(cell, "慢生活家居馆"));
    EXPECT_TRUE(isNotShown(cell, "认证商家"));
    EXPECT_TRUE(shade()->isHidden());
}

TEST_F(GoodsSpecialTest, RowHeightsHoldWhatTheRowShows) {
    // Missing texts measure 0 (−6 for the reasons, −7 for the title): trunc(281.25 + 80 − 13).
    EXPECT_EQ(JieShaoCell::setJieShaoCellHeight(Goods(fnd::Value::dict({{"type", 1}})), 375), 348);
    EXPECT_EQ(TableHeadViewCell::tabelHeadViewCellHeight(SpecialTheme(), 375), 385);

    auto cell = JieShaoCell::create();
    const std::string longText = "每只釉色都不一样，拿在手里有分量；盛水、喝茶、插一枝花都合适。用了半年，杯口没有一点磕碰，洗碗机也能放心用。";
    // Only des differs between the two rounds. The round without it comes second, so the price's
    // top margin must go back from 18 to 4 in a used cell.
    for (bool des : {true, false}) {
        auto goods = fnd::Value::dict({{"type", 1}, {"price", 6800}, {"title", "手工粗陶马克杯 大容量 礼盒装 适合送人也适合自己用"}, {"reasons", longText}});
        if (des) goods.set("des", longText);
        cell->setJieShaoWithDict(Goods(goods));
        EXPECT_EQ(cell->jiageTop(), des ? 18 : 4);
        // The rule gets the cell's own width; with another one the texts could wrap differently
        // and the heights would not compare.
        const double h = JieShaoCell::setJieShaoCellHeight(Goods(goods), cell->bounds().width());
        // The price row and its margins end where the height rule ends (within rounding).
        EXPECT_NEAR(top(*findById<ui::Label>(cell, "goods.price")) + 30 + 15 + 20 + 10, h, 3) << des;
    }
}

TEST_F(GoodsSpecialTest, BuyButtonsAndRowTapsFollowTheGoodsKind) {
    server.reply(kPath, Reply::envelope(200, "", page(0, 2, 2)));  // goods 3100 outside, 3101 sold here
    auto nav = open();
    runUntil([&] { return shownRowCount(topic->view(), 1) == 2; });
    // Scrolls first so that the row is on screen when its cell is asked for, and fetches the cell
    // anew each time. The result is null if the row has no cell of this type.
    auto row = [&](int64_t r) {
        table().scrollToRow({1, r}, ui::TableViewScrollPosition::Top, false);
        return std::dynamic_pointer_cast<JieShaoCell>(table().cellForRow({1, r}));
    };
    ASSERT_TRUE(row(1));

    // Sold here, nobody signed in: only the login sheet.
    ASSERT_TRUE(tapText(row(1), "购买"));
    runUntilIdle();
    EXPECT_TRUE(findAll<ZarvBuySelectView>(topic->view()).empty());
    auto login = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(login.size(), 1u);
    EXPECT_TRUE(findViewByText(login[0], "请先登录"));
    // Closed so that the sheet does not lie over the row for the next tap.
    login[0]->closeSelf();
    finishAnimations();

    QAVLoginUtil::setLoginState(true);
    ASSERT_TRUE(tapText(row(1), "购买"));
    runUntilIdle();
    auto sheets = findAll<ZarvBuySelectView>(topic->view());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->fromType(), 8u);
    sheets[0]->removeFromSuperview();

    // Outside goods need no login: the view is reported and their page opens.
    QAVLoginUtil::setLoginState(false);
    ASSERT_TRUE(tapText(row(0), "购买"));
    finishAnimations();
    // The count covers the whole test, so exactly one also shows that the two taps on 3101
    // reported no view.
    runUntil([&] { return sentCount("product/browse.json") == 1; });
    EXPECT_EQ(lastSent("product/browse.json")->param("productid"), "3100");
    auto web = std::dynamic_pointer_cast<SomeWebViewController>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->commodityID(), 3100);
    // Back to the list without animation, since the next tap needs the row on screen.
    nav->popViewController(false);
    finishAnimations();

    // A tap on the row goes through the goods router by kind.
    ASSERT_TRUE(tap(row(0)));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<SomeWebViewController>(nav->topViewController()));
    runUntil([&] { return sentCount("product/browse.json") == 2; });
}

// A store's goods (kind 3, with their options and SKUs) open their option sheet from the buy
// button, not a web page; nobody signed in gets the login sheet alone.
TEST_F(GoodsSpecialTest, AStoresGoodsBuyButtonOpensTheirOptionSheet) {
    // Starts from the common goods and adds what a store's goods carries: a store id, an empty
    // list of options and a single SKU, with 5 in reserve.
    json goods = goodsJson(3601, 3, "89元");
    goods["storeId"] = 12;
    goods["standards"] = json::array();
    goods["skus"] = json::array({{{"id", 9001}, {"propertis", ""}, {"price", 8900}, {"reserve", 5}}});
    server.reply(kPath, Reply::envelope(200, "", {{"theme", {{"id", 501}, {"title", "周末在家的慢生活"}}}, {"ps", {goods}}, {"total", 1}}));
    auto nav = open();
    runUntil([&] { return shownRowCount(topic->view(), 1) == 1; });
    auto row = [&] {
        table().scrollToRow({1, 0}, ui::TableViewScrollPosition::Top, false);
        return std::dynamic_pointer_cast<JieShaoCell>(table().cellForRow({1, 0}));
    };
    ASSERT_TRUE(row());

    ASSERT_TRUE(tapText(row(), "购买"));
    runUntilIdle();
    EXPECT_TRUE(findAll<BusinessGoodsSelectView>(topic->view()).empty());
    auto login = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(login.size(), 1u);
    login[0]->closeSelf();
    finishAnimations();

    QAVLoginUtil::setLoginState(true);
    ASSERT_TRUE(tapText(row(), "购买"));
    runUntilIdle();
    EXPECT_EQ(findAll<BusinessGoodsSelectView>(std::shared_ptr<ui::View>(window())).size(), 1u);
    // Unlike outside goods, these report no view, and the theme page stays on top.
    EXPECT_EQ(sentCount("product/browse.json"), 0u);
    EXPECT_EQ(nav->topViewController(), topic);
}

}  // namespace
}  // namespace zarv::test
