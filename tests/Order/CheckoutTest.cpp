// Buying: the single-goods and multi-store checkouts, the cashier and the way back from it, against
// the demo server on the virtual clock.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "Core/AppEnvironment.h"
#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Core/CheckoutStore.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShoppingCartViewController.h"
#include "Order/CashierViewController.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/MultipleOrderCell.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "Order/MyOrderFatherController.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/QAVPayOderUtil.h"
#include "Post/TieZiDetailViewController.h"
#include "SeedPhones.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "services/Analytics.h"
#include "services/WeChatPay.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Fixture that opens one checkout or cashier page in a navigation controller and keeps that
// controller in nav, so tests can ask which page is on top. The application delegate is shared by
// the whole process, which is why SetUp installs it and TearDown takes it off again.
class CheckoutTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
        // Goods and orders of the tests' own making, which the server does not hold.
        for (const char* path : {"order/coInfo.json", "sorder/coInfo.json", "order/affirm.json", "sorder/affirm.json", "order/finishPay.json",
                                 "wxpay/productOrder.json"})
            answerAsCanned(path);
        storeUser(7);
    }
    // The page stack is swapped for one bare page before the controller is let go, then the clock
    // runs on 5 s. Delayed work the pages started, such as the 1.5 s wait of an empty checkout,
    // comes due here and not in the next test. nav is null if a test opened nothing.
    void TearDown() override {
        if (nav) nav->setViewControllers({std::make_shared<ui::ViewController>()});
        nav.reset();
        window()->setRootViewController(nullptr);
        advance(5s);
        runUntilIdle();
        ui::Application::shared().setDelegate(nullptr);
        AppTest::TearDown();
    }

    // Ends running animations first, so that a push under way has settled before the top page is
    // read. Returns null when the top page is not a Page, so a caller that dereferences the result
    // must know the page has arrived.
    template <class Page>
    std::shared_ptr<Page> top() {
        finishAnimations();
        return std::dynamic_pointer_cast<Page>(nav->topViewController());
    }
    // Collects the texts of the overlays showing at this moment under root. A hidden overlay still
    // in the view tree is left out, so an exact match on the result also proves that no second
    // message is up.
    std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(root))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }

    // Opens the checkout for two pieces of goods 3001 and returns once a total is on the page. The
    // reply for order/coInfo.json has to be set before the call, because the wait ends only when
    // the priced text appears. Without arguments, colour and style are built from empty values.
    std::shared_ptr<ConfirmationOrderViewController> single(const fnd::Value& color = {}, const fnd::Value& style = {}) {
        auto page = std::make_shared<ConfirmationOrderViewController>();
        page->setProductMessage(Goods(fnd::Value::dict({{"id", 3001},
                                                        {"title", "头戴式主动降噪蓝牙耳机"},
                                                        {"pic", fnd::Value::dict({{"img", server.baseUrl() + "pic/goods/g1.png"}})}})));
        page->setBuyCount(2);
        page->setColorDic(GoodsOption(color));
        page->setStyleDic(GoodsOption(style));
        page->setFromType(25);
        nav = showInNavigation(page, true);
        runUntil([&] { return !findAllByTextContaining(page->view(), "总计: ").empty(); });  // priced
        return page;
    }
    // Unlike single(), this does not wait for prices: with an empty goods list no pricing request
    // goes out, so such a wait would not end. Callers with goods wait for the store rows
    // themselves.
    std::shared_ptr<MultipleOrderConfirmationViewController> multiple(std::vector<StoreBuyMessage> goods) {
        auto page = std::make_shared<MultipleOrderConfirmationViewController>();
        page->setBuyMessageArray(std::move(goods));
        nav = showInNavigation(page, true);
        return page;
    }

    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(CheckoutTest, SingleGoodsIsPricedOrderedAndHandedToTheCashier) {
    // The freight text is present and the `ex` key is missing, so the shipping row below is 40
    // high while the delivery row folds to 0.
    server.reply("order/coInfo.json",
                 Reply::envelope(200, "", {{"to", json::array({{{"id", 71}, {"name", "林晓"}, {"mobile", "109 0050 0071"}, {"adress", "上海市徐汇区青棠路126号"}}})},
                                           {"freight", "包邮"},
                                           {"totalfee", 1999}}));
    auto page = single();
    EXPECT_EQ(lastSent("order/coInfo.json")->param("productid"), "3001");
    EXPECT_EQ(lastSent("order/coInfo.json")->param("num"), "2");
    EXPECT_TRUE(isShown(page->view(), "19.99 元"));
    EXPECT_TRUE(isShown(page->view(), "总计: 19.99 元"));
    EXPECT_EQ(findById(page->view(), "checkout.shippingRow")->frame().height(), 40);
    EXPECT_TRUE(isShown(page->view(), "包邮"));
    EXPECT_EQ(findById(page->view(), "checkout.deliveryRow")->frame().height(), 0) << "no `ex`";
    EXPECT_TRUE(isNotShown(page->view(), "请添加收货地址"));
    EXPECT_TRUE(isShown(page->view(), "收货人: 林晓"));
    EXPECT_TRUE(isShown(page->view(), "109 0050 0071")) << "as sent";
    EXPECT_GT(findById(page->view(), "checkout.address")->frame().height(), ConfirmationOrderViewController::kEmptyAddressHeight);
    EXPECT_EQ(findAllByTextContaining(page->view(), "颜色").size(), 0u);
    EXPECT_NE(findViewByText(page->view(), "x 2"), nullptr);

    // A note being typed goes with the order; the button waits for the answer.
    ASSERT_TRUE(findById<ui::TextView>(page->view(), "checkout.note")->becomeFirstResponder());
    ASSERT_TRUE(typeText("周末 送达"));
    // The answer is held back so that the second tap falls between the request and its answer.
    // Without the hold the cashier could open before the tap, and the test would say nothing about
    // double orders.
    server.hold("order/affirm.json");
    server.reply("order/affirm.json", Reply::envelope(200, "", {{"orderid", 9905}, {"orderno", "ZV9905"}, {"totalfee", 2599}}));
    ASSERT_TRUE(tapText(page->view(), "提交订单"));
    runUntil([&] { return server.heldCount("order/affirm.json") == 1; });
    EXPECT_FALSE(buttonTitled(page->view(), "提交订单")->isEnabled());
    tapText(page->view(), "提交订单");
    runUntilIdle();
    EXPECT_EQ(sentCount("order/affirm.json"), 1u);
    const auto affirm = *lastSent("order/affirm.json");
    EXPECT_EQ(affirm.param("takeoverid"), "71");
    // No colour or style was handed to the page, and the order then carries 0 for both ids; the
    // parameters are not left out.
    EXPECT_EQ(affirm.param("colorid"), "0");
    EXPECT_EQ(affirm.param("standardid"), "0");
    EXPECT_EQ(affirm.param("postscript"), "周末 送达");
    EXPECT_EQ(affirm.param("num"), "2");
    server.release("order/affirm.json");
    // Polls with a plain cast instead of top(), which would finish the animations on each round.
    // top() is called once, after the cashier is known to be there.
    runUntil([&] { return std::dynamic_pointer_cast<CashierViewController>(nav->topViewController()) != nullptr; });
    auto cashier = top<CashierViewController>();
    const auto& request = *cashier->commodityModel();
    // The two answers differ on purpose: pricing said 1999 fen and the order says 2599, so a
    // cashier filled from the earlier figure would fail here and at the 25.99 shown below.
    EXPECT_EQ(request.price(), 2599) << "the order's total, not the pricing's";
    EXPECT_EQ(request.orderId(), 9905);
    EXPECT_EQ(request.orderNO(), "ZV9905");
    EXPECT_EQ(request.productName(), "头戴式主动降噪蓝牙耳机");
    EXPECT_EQ(request.payProcessType(), 0);
    EXPECT_EQ(request.fromType(), 25u);
    EXPECT_TRUE(isShown(cashier->view(), "总计: 25.99 元"));
}

TEST_F(CheckoutTest, SingleGoodsWithoutAddressAsksForOneAndSendsNothing) {
    // An empty `to` list means no address, and an empty freight text folds the shipping row to 0.
    // The total is still given, since single() waits for it.
    server.reply("order/coInfo.json", Reply::envelope(200, "", {{"to", json::array()}, {"freight", ""}, {"totalfee", 100}}));
    auto page = single(fnd::Value::dict({{"id", 6}, {"c", "冰川白"}}), fnd::Value::dict({{"id", 8}, {"c", "大号"}}));
    EXPECT_TRUE(isShown(page->view(), "请添加收货地址"));
    EXPECT_EQ(findById(page->view(), "checkout.address")->frame().height(), 60);
    EXPECT_EQ(findById(page->view(), "checkout.shippingRow")->frame().height(), 0);
    EXPECT_TRUE(isShown(page->view(), "颜色: 冰川白"));
    EXPECT_TRUE(isShown(page->view(), "规格: 大号"));
    ASSERT_TRUE(tapText(page->view(), "提交订单"));
    EXPECT_THAT(overlays(page->view()), ::testing::ElementsAre("未填写收货地址"));
    // Three seconds pass before counting, so an order request sent late, for instance once the
    // message has gone, would be caught too.
    advance(3s);
    runUntilIdle();
    EXPECT_EQ(sentCount("order/affirm.json"), 0u);
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(CheckoutTest, MultiStoreSendsCompactStoreObjectsAndNotes) {
    auto page = multiple({{21, {{511, 2}}}, {22, {{521, 1}, {522, 3}}}});
    runUntil([&] { return shownRowCount(page->view()) == 2; });
    const std::string first = lastSent("sorder/coInfo.json")->param("propertis");
    // `propertis` is a run of JSON objects joined by commas with no brackets around them and no
    // blanks or line breaks. It does not parse by itself, so the test adds the brackets before
    // comparing the content.
    EXPECT_EQ(first.find_first_of(" \n"), std::string::npos) << first;
    EXPECT_EQ(first.front(), '{');
    EXPECT_EQ(first.back(), '}');
    EXPECT_EQ(fnd::Value::fromJSON("[" + first + "]"),
              fnd::Value::fromJSON(R"([{"storeId":21,"products":[{"skuId":511,"pnum":2}]},
                                       {"storeId":22,"products":[{"skuId":521,"pnum":1},{"skuId":522,"pnum":3}]}])"));
    EXPECT_TRUE(isShown(page->view(), "总计: 1597.00"));
    EXPECT_TRUE(isShown(page->view(), kLinXiaoMobile));

    auto table = shownTable(page->view());
    auto cell = std::dynamic_pointer_cast<MultipleOrderCell>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(isShown(cell, "声学实验室旗舰店"));
    EXPECT_TRUE(isShown(cell, "合计: 1419.00 元"));
    EXPECT_TRUE(isShown(findById(cell, "checkout.goodsBox"), "颜色:曜石黑    尺码:标准版    "));
    // The first store of the pricing answer has two goods lines, each 95 high, which makes a box
    // of 190.
    EXPECT_EQ(findById(cell, "checkout.goodsBox")->frame().height(), 2 * 95);

    // The person starts typing in the first store's note (taps do not focus text views here).
    ASSERT_TRUE(cell->userTextView()->becomeFirstResponder());
    ASSERT_TRUE(typeText("周末 送达"));
    server.reply("sorder/affirm.json",
                 Reply::envelope(200, "", {{"orderid", 9906}, {"orderno", "ZV9906"}, {"totalfee", 159800}, {"pdes", "耳机等3件"}}));
    ASSERT_TRUE(tapText(page->view(), "提交订单"));
    runUntil([&] { return sentCount("sorder/affirm.json") == 1; });
    const auto affirm = *lastSent("sorder/affirm.json");
    EXPECT_EQ(affirm.param("takeoverid"), "71");
    const fnd::Value stores = fnd::Value::fromJSON("[" + affirm.param("propertis") + "]");
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores.at(0).get("postscript"), fnd::Value("周末 送达"));
    // The page was opened with stores 21 and 22, yet the order names store 11 with SKUs 301 and
    // 305. The order is built from the stores in the pricing answer, which is canned here, and not
    // from the goods the page was opened with.
    EXPECT_EQ(stores.at(0).get("storeId"), fnd::Value(11));
    EXPECT_EQ(stores.at(0).get("products"),
              fnd::Value::fromJSON(R"([{"skuId":301,"pnum":1},{"skuId":305,"pnum":2}])"));
    EXPECT_FALSE(stores.at(1).contains("postscript")) << "no note, no key";

    runUntil([&] { return std::dynamic_pointer_cast<CashierViewController>(nav->topViewController()) != nullptr; });
    const auto& request = *top<CashierViewController>()->commodityModel();
    // The page showed 1597.00 and the order's answer says 159800 fen, or 1598.00. The cashier
    // takes the sum from the order's answer, as in the single-goods checkout.
    EXPECT_EQ(request.price(), 159800);
    // A multi-store order goes to the cashier as process type 1 with source 26, where single goods
    // used 0 and the page's own source 25. The server's `pdes` text serves as both name and
    // description, since no single title fits several goods.
    EXPECT_EQ(request.payProcessType(), 1);
    EXPECT_EQ(request.fromType(), 26u);
    EXPECT_EQ(request.productName(), "耳机等3件");
    EXPECT_EQ(request.productDescription(), "耳机等3件");
    EXPECT_EQ(request.orderId(), 9906);
}

// The heights follow 180 plus 95 for each goods line, plus 40 for a freight text and 40 for a
// transport text. Three lines with freight give 180 + 285 + 40 = 505, one bare line gives 180 + 95
// = 275, and two lines with both texts give 180 + 190 + 80 = 450. An empty text adds nothing.
TEST_F(CheckoutTest, StoreRowHeightFollowsItsLinesFreightAndTransport) {
    const auto row = [](int lines, const char* freight, const char* ex) {
        fnd::Value products = fnd::Value::array();
        for (int i = 0; i < lines; ++i) products.append(fnd::Value::dict({{"skuId", i}, {"pnum", 1}}));
        return fnd::Value::dict({{"products", products}, {"freight", freight}, {"ex", ex}});
    };
    EXPECT_EQ(MultipleOrderCell::multipleOrderCellHeight(CheckoutStore(row(3, "运费 10 元", ""))), 505);
    EXPECT_EQ(MultipleOrderCell::multipleOrderCellHeight(CheckoutStore(row(1, "", ""))), 275);
    EXPECT_EQ(MultipleOrderCell::multipleOrderCellHeight(CheckoutStore(row(2, "包邮", "云驰速运"))), 450);
}

TEST_F(CheckoutTest, MultiStoreWithoutGoodsSaysSoAndLeaves) {
    auto page = multiple({});
    EXPECT_THAT(overlays(page->view()), ::testing::ElementsAre("订单信息错误"));
    advance(1099ms);  // 1.5 s after it opened (the push took 0.4 s)
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), page);
    // The 0.4 s push and the 1099 ms make 1499 ms, with the page still there. This last
    // millisecond reaches 1.5 s, so the pair of checks fixes the delay from both sides.
    advance(1ms);
    runUntilIdle();
    finishAnimations();
    EXPECT_NE(nav->topViewController(), page);
    EXPECT_EQ(sentCount("sorder/coInfo.json"), 0u);
}

// An opener may hand the cashier a payment request it made itself: the cashier shows its sum and
// pays that request.
TEST_F(CheckoutTest, CashierTakesTheRequestItIsGiven) {
    auto cashier = std::make_shared<CashierViewController>();
    auto request = std::make_shared<QAVPayCommodityModel>();
    request->setOrderId(9906);
    request->setOrderNO("ZV9906");
    request->setProductName("随行保温杯");
    request->setPrice(12800);
    cashier->setCommodityModel(request);
    nav = showInNavigation(cashier, true);
    EXPECT_TRUE(isShown(cashier->view(), "总计: 128.00 元"));
    // Compares the pointers, not the contents: the cashier keeps the very object it was given, so
    // the opener and the cashier see the same request.
    EXPECT_EQ(cashier->commodityModel(), request);
}

TEST_F(CheckoutTest, CashierPaysWithTheChosenChannelThenOpensTheOrders) {
    auto cashier = std::make_shared<CashierViewController>();
    // The cashier has a request of its own before anyone sets one. The test fills it in place
    // before the page is shown and keeps the reference, through which it later reads the channel
    // the cashier wrote.
    auto& request = *cashier->commodityModel();
    request.setOrderId(9905);
    request.setOrderNO("ZV9905");
    request.setProductName("头戴式主动降噪蓝牙耳机");
    request.setPrice(9990);
    request.setFromType(25);
    nav = showInNavigation(cashier, true);
    EXPECT_TRUE(isShown(cashier->view(), "总计: 99.90 元"));
    // The check shows on one channel's row: the first, then the one tapped.
    const auto checkedRows = [&] {
        std::vector<std::vector<std::string>> rows;
        for (const auto& check : findAll<ui::ImageView>(cashier->view()))
            if (check->image() && check->image()->name() == "收银台_勾选选中" && isVisible(*check))
                rows.push_back(shownTexts(check->superview()));
        return rows;
    };
    ASSERT_EQ(checkedRows().size(), 1u);
    EXPECT_THAT(checkedRows()[0], ::testing::Contains("支付宝"));

    ASSERT_TRUE(tapText(cashier->view(), "微信支付"));
    ASSERT_EQ(checkedRows().size(), 1u);
    EXPECT_THAT(checkedRows()[0], ::testing::Contains("微信支付"));
    ASSERT_TRUE(tapText(cashier->view(), "立即支付"));
    // Tapping the pay button has written the chosen channel into the request: 2 stands for WeChat
    // here. The missing ali/info.json request below shows that the channel checked at first was
    // not started as well.
    EXPECT_EQ(request.channel(), 2);
    auto& wechat = svc::WeChatPay::shared();
    runUntil([&] { return !wechat.requests().empty(); });
    EXPECT_EQ(sentCount("ali/info.json"), 0u);
    // 0 is WeChat's code for success. The app does not stop at that answer: it goes on to report
    // to order/finishPay.json, which is awaited next.
    wechat.answer(0);
    runUntil([&] { return sentCount("order/finishPay.json") == 1; });
    // Waits until the payment says it is in its retry wait before moving the clock; a second
    // advanced earlier could pass before that wait had begun.
    runUntil([&] { return AppEnvironment::current().payment()->isWaitingToRetry(); });
    advance(1s);  // the completion
    runUntilIdle();
    auto buys = svc::Analytics::shared().eventsNamed("selfBuySelect");
    ASSERT_EQ(buys.size(), 1u);
    // The counter holds whole yuan with the rest cut off, not rounded: 9990 fen is 99.90 yuan and
    // counts as 99. The exact sum stays in the attribute in fen.
    EXPECT_EQ(buys[0].counter, 99);
    EXPECT_EQ(buys[0].attributes.get("支付渠道"), fnd::Value("微信"));
    EXPECT_EQ(buys[0].attributes.get("金额(分)"), fnd::Value(9990));
    EXPECT_EQ(buys[0].attributes.get("Zarv订单ID"), fnd::Value(9905));
    // Paid: the button says so and no longer pays; a tap on it starts no second payment.
    EXPECT_TRUE(isNotShown(cashier->view(), "立即支付"));
    auto payButton = buttonTitled(cashier->view(), "支付成功");
    ASSERT_TRUE(payButton);
    // The number of requests so far is the baseline for the tap on the paid button. It must be at
    // least one, or the comparison after the tap would hold even if this path were not the one
    // used for paying.
    const size_t payInfoAsked = sentCount("wxpay/productOrder.json");
    ASSERT_GE(payInfoAsked, 1u);
    tap(payButton);
    runUntilIdle();
    EXPECT_EQ(sentCount("wxpay/productOrder.json"), payInfoAsked);
    // After 999 ms the cashier is still on top and one more millisecond brings the orders, so the
    // change of page comes one second after the completion.
    advance(999ms);
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), cashier);
    advance(1ms);
    runUntilIdle();
    auto orders = top<MyOrderFatherController>();
    ASSERT_TRUE(orders);
    EXPECT_EQ(nav->viewControllers().at(nav->viewControllers().size() - 2), cashier) << "the cashier stays below";
    // The orders shown after a payment go back past the cashier, to the nearest shopping page
    // (here none: the first page).
    ASSERT_TRUE(tap(orders->headNavigationView()->headBtnLeft()));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(CheckoutTest, CashierBackGoesToTheNearestShoppingPage) {
    using Make = std::function<std::shared_ptr<ui::ViewController>()>;
    const Make plain = [] { return std::make_shared<ui::ViewController>(); };
    const Make cart = [] { return std::make_shared<ShoppingCartViewController>(); };
    const Make goods = [] { return std::make_shared<ProductDetailController>(); };
    const Make post = [] { return std::make_shared<TieZiDetailViewController>(); };
    struct Case {
        const char* name;
        std::vector<Make> below;  // from the root up, under the cashier
        size_t expected;          // index of the page back lands on
    };
    const std::vector<Case> cases = {
        {"cart", {plain, cart, plain}, 1},
        {"nearest of two", {plain, goods, plain, cart, plain}, 3},
        {"goods page", {plain, goods}, 1},
        {"post", {plain, post, plain}, 1},
        {"none: the root", {plain, plain, plain}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<ui::ViewController>> stack;
        for (const auto& make : c.below) stack.push_back(make());
        auto cashier = std::make_shared<CashierViewController>();
        stack.push_back(cashier);
        // The controller starts with the root alone and then receives the whole stack at once,
        // which puts the cashier on top without a chain of pushes.
        nav = std::make_shared<ui::NavigationController>(stack.front());
        nav->setNavigationBarHidden(true);
        window()->setRootViewController(nav);
        nav->setViewControllers(stack);
        finishAnimations();
        cashier->backVC();
        finishAnimations();
        EXPECT_EQ(nav->topViewController(), stack[c.expected]);
        // Takes this case's controller off the window before the next one is built, so that only
        // one stack is on screen at a time.
        window()->setRootViewController(nullptr);
        nav.reset();
        runUntilIdle();
    }
}

// A store's note is written into the record every holder of the store shares; an empty note takes
// the key away, and only a note that is a text is the one the order sends.
TEST(CheckoutStoreTest, TheNoteWritesThroughAndOnlyATextIsSentOn) {
    // The id and the total arrive as texts and the note as a number. The store reads "11" as 11
    // and "2599" as 2599, and shows the number 5 as "5".
    const fnd::Value row = fnd::Value::fromJSON(R"({"store": {"id": "11"}, "totalfee": "2599", "postscript": 5})");
    // Both stores wrap the same record and keep no copy of the note: what page writes is read back
    // through cell and in row itself.
    const CheckoutStore page(row), cell(row);
    EXPECT_EQ(cell.store().id(), 11);
    EXPECT_EQ(cell.totalFee(), 2599);
    EXPECT_EQ(cell.postscript(), "5") << "a number shows as its text";
    EXPECT_FALSE(cell.hasPostscriptText()) << "and is not sent as a note";

    page.setPostscript("周末 送达");
    EXPECT_EQ(cell.postscript(), "周末 送达");
    EXPECT_EQ(row.get("postscript"), fnd::Value("周末 送达"));
    page.setPostscript("");
    EXPECT_FALSE(row.contains("postscript"));
    EXPECT_FALSE(cell.hasPostscriptText());
}

}  // namespace
}  // namespace zarv::test
