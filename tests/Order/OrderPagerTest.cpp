// The order pager and its four lists against the demo server: what the lists ask for and show, the
// actions the rows hand to the pager, and the way back.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Item/ShangPinController.h"
#include "Item/ShangpinLiebiaoController.h"
#include "Mall/NewShoppingController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Order/AllOrderViewController.h"
#include "Order/CashierViewController.h"
#include "Order/GoodsListViewController.h"
#include "Order/LogisticsController.h"
#include "Order/MyOrderFatherController.h"
#include "Order/OrderClassCell.h"
#include "Order/ProductEvationController.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/WaitPayOrderController.h"
#include "Order/WaitSignOrderController.h"
#include "Post/TieZiDetailViewController.h"
#include "UIDriver.h"
#include "Web/SomeWebViewController.h"
#include "Widgets/ContainerViewController.h"
#include "Widgets/QAVTableView.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Builds a goods line whose title and SKU follow from its id: id 1000 gives "商品1000" and SKU
// 10000, so a test can tell from a shown title which line it sees. The first standard is the
// colour and any further one a size.
json goods(int64_t id, int standards = 2) {
    json list = json::array();
    for (int i = 0; i < standards; ++i) list.push_back({{"name", i == 0 ? "颜色" : "尺码"}, {"info", {{"name", i == 0 ? "曜石黑" : "L"}}}});
    return {{"id", id}, {"skuId", id * 10}, {"title", "商品" + std::to_string(id)}, {"pnum", 1}, {"standards", list}};
}

// Builds an order as the server sends it. Its goods are numbered id * 10 + i, so order 9801 holds
// 98010 and order 100 starts with 1000; more than ten lines would run into the numbers of the next
// order. With lines = 0 the goods list is an empty array, not null.
json order(int64_t id, int status, int lines = 1, int appraise = 0) {
    json products = json::array();
    for (int i = 0; i < lines; ++i) products.push_back(goods(id * 10 + i));
    return {{"orderid", id},
            {"orderno", "ZV" + std::to_string(id)},
            {"totalfee", 12345},
            {"pdes", "商品等"},
            {"ostatus", status},
            {"appraise", appraise},
            {"store", {{"id", 11}, {"name", "声学实验室旗舰店"}}},
            {"products", products},
            {"express", {{"name", "云驰速运"}, {"expressno", "YC1"}}},
            {"expressmove", "https://example.com/t"},
            {"up", 1765447200000}};
}

// Wraps a page of orders in the answer of the order list. A negative total means the length of the
// list; a test that pages passes a larger one, so that the answer speaks of more orders than it
// holds.
Reply orders(const json& list, int64_t total = -1) {
    return Reply::envelope(200, "", {{"total", total < 0 ? static_cast<int64_t>(list.size()) : total}, {"orders", list}});
}

// Fixture that opens the pager in a navigation controller and plays the part of a row by posting
// the notification the pager listens to. Request counts on the demo server are how the tests tell
// that lists have loaded or reloaded.
class OrderPagerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    // The pages are dropped first and the clock then runs on 5 s, so that answers and timers still
    // out end within this test.
    void TearDown() override {
        if (nav) nav->setViewControllers({std::make_shared<ui::ViewController>()});
        nav.reset();
        window()->setRootViewController(nullptr);
        advance(5s);
        runUntilIdle();
        AppTest::TearDown();
    }

    // Returns once the four lists have sent their first requests, which does not mean that they
    // have been answered. A test that reads rows calls settleLists(4) after this. alone marks the
    // pager as opened after a payment, which changes where back leads.
    std::shared_ptr<MyOrderFatherController> openPager(bool alone = false) {
        auto pager = std::make_shared<MyOrderFatherController>();
        pager->setIsAloneShow(alone);
        nav = showInNavigation(pager, true);
        runUntil([&] { return server.requestCount("sorder/my.json") >= 4; });
        runUntilIdle();
        return pager;
    }
    std::shared_ptr<OrderListPage> list(const std::shared_ptr<MyOrderFatherController>& pager, size_t tab) {
        return std::dynamic_pointer_cast<OrderListPage>(pager->listPages().at(tab));
    }
    // Posts the same kind of message a row would send, then lets the work and the animations
    // finish. A page pushed by the action is therefore on top when this returns, and a stack left
    // unchanged means that nothing was opened.
    void post(const fnd::Value& info) {
        postSafeNotification(fnd::NotificationCenter::defaultCenter(), kTiaozhuantongzhi, info);
        runUntilIdle();
        finishAnimations();
    }
    // Taps the list's title in the pager's bar: the table of that list, on screen.
    std::shared_ptr<ui::TableView> showList(const std::shared_ptr<MyOrderFatherController>& pager, const std::string& title) {
        EXPECT_TRUE(tapText(pager->view(), title)) << title;
        finishAnimations();
        runUntilIdle();
        return shownTable(pager->view());
    }
    std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(root))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }
    // Waits until every list has had its answers.
    void settleLists(size_t requests) {
        // The count is the running total since the test began and must match exactly. It grows by
        // four for each full reload of one pager: 4 after opening, 8 after one reload.
        runUntil([&] { return server.requestCount("sorder/my.json") == requests; });
        runUntil([&] {
            const auto all = sent().requests();
            // Looks at the requests to all paths, not just the order list. A request held back by
            // a test must be released first, or this wait does not end.
            return std::all_of(all.begin(), all.end(), [](const auto& r) { return r.answered; });
        });
        runUntilIdle();
    }

    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(OrderPagerTest, OpeningAsksEveryListForItsFirstPage) {
    auto pager = openPager();
    const auto asked = server.requestsFor("sorder/my.json");
    ASSERT_EQ(asked.size(), 4u);
    // Keyed by list type, since the four lists may ask in any order. Type 0 asks for 20 orders and
    // the other three for 10.
    std::map<std::string, std::string> sizeByType;
    for (const auto& r : asked) {
        EXPECT_EQ(r.param("start"), "0");
        sizeByType[r.param("type")] = r.param("size");
    }
    EXPECT_EQ(sizeByType, (std::map<std::string, std::string>{{"0", "20"}, {"1", "10"}, {"2", "10"}, {"3", "10"}}));
    const auto& pages = pager->container()->viewControllers();
    ASSERT_EQ(pages.size(), 4u);
    std::vector<std::string> titles;
    for (const auto& p : pages) titles.push_back(p->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"全部", "待付款", "待收货", "待评价"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<AllOrderViewController>(pages[0]));
    EXPECT_EQ(pager->container()->topbar()->frame(), (ui::Rect{0, 0, 375, 50}));
}

TEST_F(OrderPagerTest, EachActionPushesItsPage) {
    auto pager = openPager();
    const fnd::Value products = fnd::Value::fromJSON(R"([{"id":3001,"title":"头戴式主动降噪蓝牙耳机"}])");
    const fnd::Value theOrder = fnd::Value::fromJSON(order(9801, 300).dump());
    struct Case {
        const char* name;
        fnd::Value info;
        // Checks the page that was pushed. Several of these also wait for the page's first
        // request, because the id handed over can be seen only in what the page asks the server
        // for.
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> pushed;
    };
    const std::vector<Case> cases = {
        {"review", fnd::Value::dict({{"name", "ProductEvationController"}, {"array", products}, {"orderId", "9801"}}),
         [&](const auto& top) {
             // The order's goods line, to be reviewed.
             auto p = std::dynamic_pointer_cast<ProductEvationController>(top);
             auto table = p ? shownTable(p->view()) : nullptr;
             return p && p->orderId() == 9801 && table && rowShowing(*table, "头戴式主动降噪蓝牙耳机").has_value();
         }},
        {"after-sales", fnd::Value::dict({{"name", "qushouhou"}, {"message", theOrder}, {"orderId", "9801"}}),
         [&](const auto& top) {
             // The order's goods, each with its after-sales button.
             auto p = std::dynamic_pointer_cast<GoodsListViewController>(top);
             auto table = p ? shownTable(p->view()) : nullptr;
             return table && rowShowing(*table, "商品98010").has_value() && rowShowing(*table, "申请退/换").has_value();
         }},
        {"goods", fnd::Value::dict({{"name", "ProductDetailController"}, {"productId", "9007199254740993"}}),
         [&](const auto& top) {
             // It asks for the goods, the id kept whole.
             if (!std::dynamic_pointer_cast<ProductDetailController>(top)) return false;
             runUntil([&] { return lastSent("product/info1698.json").has_value(); });
             return lastSent("product/info1698.json")->param("productid") == "9007199254740993";
         }},
        {"return shipping", fnd::Value::dict({{"name", "LogisticsController"}, {"title", "填写退货物流"}, {"orderId", "77"}}),
         [&](const auto& top) {
             auto p = std::dynamic_pointer_cast<LogisticsController>(top);
             if (!p || !isShown(p->view(), "填写退货物流")) return false;
             runUntil([&] { return lastSent("exchange/info.json").has_value(); });
             return lastSent("exchange/info.json")->param("orderid") == "77";
         }},
        {"shop", fnd::Value::dict({{"name", "ShopHomeController"}, {"storeId", "11"}}),
         [&](const auto& top) {
             if (!std::dynamic_pointer_cast<ShopHomeController>(top)) return false;
             runUntil([&] { return lastSent("store/home.json").has_value(); });
             return lastSent("store/home.json")->param("storeid") == "11";
         }},
        {"tracking", fnd::Value::dict({{"name", "chakanwuliu"}, {"logisMessage", server.baseUrl() + "web/track.html"}}),
         [](const auto& top) { return std::dynamic_pointer_cast<SomeWebViewController>(top) != nullptr; }},
        {"pay", fnd::Value::dict({{"name", "quzhifu"},
                                  {"message", fnd::Value::dict({{"orderid", 9804}, {"orderno", "ZV9804"}, {"totalfee", 12345}, {"pdes", "冲锋衣等3件商品"}})}}),
         [](const auto& top) {
             auto p = std::dynamic_pointer_cast<CashierViewController>(top);
             if (!p) return false;
             const auto& r = *p->commodityModel();
             return r.price() == 12345 && r.payProcessType() == 1 && r.fromType() == 26u && r.orderId() == 9804 &&
                    r.orderNO() == "ZV9804" && r.productName() == "冲锋衣等3件商品" && r.productDescription() == "冲锋衣等3件商品";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        post(c.info);
        // The three pages are the root, the pager and the one just opened. A second page pushed by
        // the same message would make four.
        ASSERT_EQ(nav->viewControllers().size(), 3u) << "one page pushed";
        EXPECT_TRUE(c.pushed(nav->topViewController()));
        // Back to the pager without animation, so that the next case again posts to a pager that
        // is the top page.
        nav->popViewController(false);
        finishAnimations();
    }

    // Unknown names, and tracking pages that are not on the web, open nothing.
    for (const fnd::Value& info : {fnd::Value::dict({{"name", "DingdanXiangqingController"}}), fnd::Value::dictionary()}) {
        post(info);
        EXPECT_THAT(overlays(pager->view()), ::testing::ElementsAre("未知功能,请更新APP后重试"));
        // Two seconds let the message go away; otherwise the next round could find two overlays
        // where exactly one is expected.
        advance(2s);
        runUntilIdle();
        EXPECT_EQ(nav->topViewController(), pager);
    }
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "velmora://safepay/", ""}) {
        post(fnd::Value::dict({{"name", "chakanwuliu"}, {"logisMessage", address}}));
        EXPECT_EQ(nav->topViewController(), pager) << address;
    }
}

TEST_F(OrderPagerTest, ConfirmedReceiptReloadsEveryList) {
    openPager();
    // The opening requests must be done before the receipt is confirmed, since the reload is
    // recognised by the count rising from 4 to 8.
    settleLists(4);
    post(fnd::Value::dict({{"name", "QuerenShouhuo"}, {"orderId", "9802"}}));
    runUntil([&] { return server.requestCount("sorder/sign.json") == 1; });
    EXPECT_EQ(server.lastRequest("sorder/sign.json")->param("orderid"), "9802");
    settleLists(8);
    std::set<std::string> types;
    const auto asked = server.requestsFor("sorder/my.json");
    // The first four entries are the opening requests, so the reload starts at index 4. Collecting
    // the types in a set shows that each list asked again, in whatever order, and each from the
    // start.
    for (size_t i = 4; i < asked.size(); ++i) {
        types.insert(asked[i].param("type"));
        EXPECT_EQ(asked[i].param("start"), "0");
    }
    EXPECT_EQ(types, (std::set<std::string>{"0", "1", "2", "3"}));

    // A refused confirmation reloads nothing.
    server.reply("sorder/sign.json", Reply::envelope(500, "订单状态已变化"));
    post(fnd::Value::dict({{"name", "QuerenShouhuo"}, {"orderId", "9802"}}));
    runUntil([&] { return server.requestCount("sorder/sign.json") == 2; });
    settleLists(8);
    advance(2s);
    runUntilIdle();
    EXPECT_EQ(sentCount("sorder/my.json"), 8u);
}

// Two pagers are alive in one stack and both hear the notification. Only the one on top may push a
// page or send the confirmation; if both did, there would be two goods pages or two receipts for a
// single tap.
TEST_F(OrderPagerTest, OnlyTheTopmostPagerActs) {
    auto first = openPager();
    auto cashier = std::make_shared<CashierViewController>();
    nav->pushViewController(cashier, false);
    auto second = std::make_shared<MyOrderFatherController>();
    second->setIsAloneShow(true);
    nav->pushViewController(second, false);
    finishAnimations();
    settleLists(8);

    post(fnd::Value::dict({{"name", "ProductDetailController"}, {"productId", "3001"}}));
    // Root, pager, cashier and second pager make four, so five means that one goods page was
    // added.
    ASSERT_EQ(nav->viewControllers().size(), 5u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ProductDetailController>(nav->topViewController()));
    nav->popViewController(false);
    finishAnimations();

    post(fnd::Value::dict({{"name", "QuerenShouhuo"}, {"orderId", "9802"}}));
    runUntil([&] { return server.requestCount("sorder/sign.json") == 1; });
    // The receipt is confirmed once, yet the lists of both pagers load again: 8 requests from
    // opening the two and 8 more from reloading them. The covered pager is up to date when the
    // person comes back to it.
    settleLists(16);
    advance(1s);
    runUntilIdle();
    EXPECT_EQ(sentCount("sorder/sign.json"), 1u);
}

// Puts a pager on top of different stacks and taps its real back button. Opened the ordinary way
// it goes back one page; opened after a payment it looks downwards for the page where the purchase
// began.
TEST_F(OrderPagerTest, BackLeavesForWhereThePurchaseBegan) {
    using Make = std::function<std::shared_ptr<ui::ViewController>()>;
    const Make plain = [] { return std::make_shared<ui::ViewController>(); };
    const Make post = [] { return std::make_shared<TieZiDetailViewController>(); };
    const Make editorial = [] { return std::make_shared<ShangPinController>(); };
    const Make tagGoods = [] { return std::make_shared<ShangpinLiebiaoController>("耳机", 7); };
    const Make mall = [] { return std::make_shared<NewShoppingController>(); };
    const Make web = [] { return std::make_shared<SomeWebViewController>("", "about:blank"); };
    const Make goodsPage = [] { return std::make_shared<ProductDetailController>(); };
    const Make cashier = [] { return std::make_shared<CashierViewController>(); };
    struct Case {
        const char* name;
        bool alone;
        std::vector<Make> below;
        size_t expected;
    };
    const std::vector<Case> cases = {
        {"plain: one page back", false, {plain, post, plain}, 2},
        {"after a payment from a post", true, {plain, post, goodsPage, plain, cashier}, 1},
        {"nearest of several", true, {plain, web, editorial, goodsPage, cashier}, 2},
        {"goods by tag", true, {plain, tagGoods, cashier}, 1},
        {"mall page", true, {plain, mall, goodsPage, cashier}, 1},
        {"web page", true, {plain, web, cashier}, 1},
        {"none of them: the root", true, {plain, goodsPage, cashier}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<ui::ViewController>> stack;
        for (const auto& make : c.below) stack.push_back(make());
        auto pager = std::make_shared<MyOrderFatherController>();
        pager->setIsAloneShow(c.alone);
        stack.push_back(pager);
        nav = std::make_shared<ui::NavigationController>(stack.front());
        nav->setNavigationBarHidden(true);
        window()->setRootViewController(nav);
        nav->setViewControllers(stack);
        finishAnimations();
        ASSERT_TRUE(tap(pager->headNavigationView()->headBtnLeft()));
        finishAnimations();
        EXPECT_EQ(nav->topViewController(), stack[c.expected]);
        // Each case clears its stack and runs the clock on before the next one, as TearDown does,
        // so that a pager's requests from one case do not reach into the next.
        nav->setViewControllers({std::make_shared<ui::ViewController>()});
        window()->setRootViewController(nullptr);
        nav.reset();
        advance(5s);
        runUntilIdle();
    }
}

// Same fixture under a second suite name, for the tests about rows and paging.
class OrderListTest : public OrderPagerTest {};

TEST_F(OrderListTest, RowsOfAnOrderFollowThePageAndTheStatus) {
    // The same answer goes to all four lists whatever type they ask for, so each list shows orders
    // of both statuses. That is how the test separates what the page decides from what the status
    // decides.
    const json rows = json::array({order(1, 200, 3), order(2, 100, 3), order(3, 100, 0), order(4, 200, 1)});
    server.reply("sorder/my.json", orders(rows));
    auto pager = openPager();
    settleLists(4);
    auto sign = showList(pager, "待收货");
    ASSERT_TRUE(sign);
    // Section 1 is order 2 with status 100. It gets a logistics row in this list and has 6 rows,
    // while the list of all orders gives the same order 5.
    EXPECT_EQ(sign->numberOfRows(1), 6) << "every order awaiting receipt has a logistics row";
    // Section 0 is order 1 with status 200: header, three goods and actions make 5. The list of
    // unpaid orders shows no logistics row even for a status that has one elsewhere.
    EXPECT_EQ(showList(pager, "待付款")->numberOfRows(0), 5);
    auto table = showList(pager, "全部");
    ASSERT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRows(0), 6) << "header, three goods, logistics, actions";
    EXPECT_EQ(table->numberOfRows(1), 5) << "no logistics before shipping";
    EXPECT_EQ(table->numberOfRows(2), 0) << "no goods, no rows";
    EXPECT_TRUE(isNotShown(pager->view(), "您还没有相关订单"));

    // Receipt is confirmed only after the person agrees.
    auto actions = std::dynamic_pointer_cast<OrderClassCell>(table->cellForRow(ui::IndexPath::forRow(5, 0)));
    ASSERT_TRUE(actions);
    ASSERT_TRUE(tapText(actions, "确认收货"));
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "请确认是否已收到商品");
    ASSERT_TRUE(pressAlertButton("取消"));
    // The wait makes sure that cancelling neither confirms the receipt later nor reloads the
    // lists: the count stays at the four opening requests.
    advance(2s);
    runUntilIdle();
    EXPECT_EQ(sentCount("sorder/sign.json"), 0u);
    EXPECT_EQ(sentCount("sorder/my.json"), 4u);
    ASSERT_TRUE(tapText(actions, "确认收货"));
    ASSERT_TRUE(pressAlertButton("确定"));
    runUntil([&] { return sentCount("sorder/sign.json") == 1; });
    EXPECT_EQ(lastSent("sorder/sign.json")->param("orderid"), "1");
}

TEST_F(OrderListTest, PagingKeepsTheLengthOnRefreshOnlyOnAllOrders) {
    json all = json::array();
    for (int i = 0; i < 35; ++i) all.push_back(order(1000 + i, 0));
    // Serves slices of the 35 orders by start and size and stops at the end of the list, so start
    // 20 with size 20 yields the last 15. The total is 35 in every answer, and the type is
    // ignored.
    server.onRequest("sorder/my.json", [all](const demo::Request& r) {
        const size_t start = std::stoul(r.param("start")), size = std::stoul(r.param("size"));
        json page = json::array();
        for (size_t i = start; i < all.size() && i < start + size; ++i) page.push_back(all[i]);
        return orders(page, 35);
    });
    auto pager = openPager();
    settleLists(4);
    // Each order is a section of its list.
    auto unpaid = showList(pager, "待付款");
    EXPECT_EQ(unpaid->numberOfSections(), 10);
    auto everything = showList(pager, "全部");
    EXPECT_EQ(everything->numberOfSections(), 20);

    // The next page starts at 20, the number already loaded, and its 15 orders bring the list to
    // 35.
    pullUp(*everything);
    settleLists(5);
    EXPECT_EQ(everything->numberOfSections(), 35);
    EXPECT_EQ(server.lastRequest("sorder/my.json")->param("start"), "20");
    EXPECT_EQ(server.lastRequest("sorder/my.json")->param("size"), "20");
    // Going back to a list returns the same table as before, so the sections it had loaded are
    // still there and the next pull adds to them.
    ASSERT_EQ(showList(pager, "待付款"), unpaid);
    pullUp(*unpaid);
    settleLists(6);
    EXPECT_EQ(unpaid->numberOfSections(), 20);

    ASSERT_EQ(showList(pager, "全部"), everything);
    advance(1s);
    // The list of all orders refreshes with size 35, as many as it had loaded, and keeps its
    // length. The unpaid list asks for its usual 10 below and falls back from 20 sections to 10.
    pullToRefresh(*everything);
    settleLists(7);
    EXPECT_EQ(server.lastRequest("sorder/my.json")->param("size"), "35");
    EXPECT_EQ(everything->numberOfSections(), 35);
    ASSERT_EQ(showList(pager, "待付款"), unpaid);
    advance(1s);
    pullToRefresh(*unpaid);
    settleLists(8);
    EXPECT_EQ(server.lastRequest("sorder/my.json")->param("size"), "10");
    EXPECT_EQ(unpaid->numberOfSections(), 10);
}

TEST_F(OrderListTest, ARefreshDropsTheLoadMoreStillOut) {
    json first = json::array(), more = json::array();
    for (int i = 0; i < 10; ++i) first.push_back(order(100 + i, 0));
    for (int i = 0; i < 10; ++i) more.push_back(order(200 + i, 0));
    // Only a request starting at 10 gets the second batch. The total of 30 is more than the 10
    // loaded, so there is a next page to pull for.
    server.onRequest("sorder/my.json", [first, more](const demo::Request& r) { return orders(r.param("start") == "10" ? more : first, 30); });
    auto pager = openPager();
    settleLists(4);
    auto unpaid = list(pager, 1);
    auto table = showList(pager, "待付款");
    ASSERT_EQ(table->numberOfSections(), 10);

    // Holds only the request for the next page. The refresh starts at 0 and passes through, which
    // lets it overtake the older request.
    server.hold("sorder/my.json", [](const demo::Request& r) { return r.param("start") == "10"; });
    pullUp(*table);
    runUntil([&] { return server.heldCount("sorder/my.json") == 1; });
    pullToRefresh(*table);
    runUntil([&] { return server.requestCount("sorder/my.json") == 6; });
    // The refresh is the last request sent, and it must be answered before the held one is
    // released. In the other order the next page would simply arrive in time and the test would
    // prove nothing.
    runUntil([&] { return sent().requests().back().answered; });
    server.release("sorder/my.json");
    settleLists(6);
    ASSERT_EQ(table->numberOfSections(), 10) << "the late next page is dropped";
    // Row 1 is the first goods line of the first order. Order 100 holds goods 1000, whereas an
    // order of the late page would show 商品2000 there.
    EXPECT_THAT(rowTexts(*table, ui::IndexPath::forRow(1, 0)), ::testing::Contains(std::string("商品1000")));
}

TEST_F(OrderListTest, AnEmptyListSaysSo) {
    // An empty array gives a total of 0 as well, so neither the list nor the total points to an
    // order.
    server.reply("sorder/my.json", orders(json::array()));
    auto pager = openPager();
    settleLists(4);
    showList(pager, "待评价");
    EXPECT_TRUE(isShown(pager->view(), "您还没有相关订单"));
    EXPECT_TRUE(isShown(pager->view(), "可以去看看有哪些想买的"));
}

}  // namespace
}  // namespace zarv::test
