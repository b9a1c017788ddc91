#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShoppingCartGoodsCell.h"
#include "Mall/ShoppingCartStoreCell.h"
#include "Mall/ShoppingCartViewController.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using json = nlohmann::json;
using demo::Reply;

json line(int64_t buyCarId, int64_t price, int pnum, int select, json standards = json::array()) {
    return {{"buyCarId", buyCarId}, {"id", 3000 + buyCarId}, {"skuId", 500 + buyCarId}, {"price", price},
            {"pnum", pnum}, {"select", select}, {"title", "商品" + std::to_string(buyCarId)}, {"standards", standards}};
}

json storeOf(int64_t id, const std::string& name, json lines) {
    return {{"store", {{"id", id}, {"name", name}}}, {"products", lines}};
}

Reply cart(json stores, int total, json invalid = json::array(), int exTotal = -1) {
    if (exTotal < 0) exTotal = static_cast<int>(invalid.size());
    return Reply::envelope(200, "", {{"datas", stores}, {"total", total}, {"exDatas", invalid}, {"exTotal", exTotal}});
}

class ShoppingCartTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        signIn(7);
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void signIn(int64_t uid) {
        storeUser(uid);
        QAVLoginUtil::setLoginState(true);
    }
    // Opens the cart as its openers do (pushed) and waits for the server's first page (a cached
    // copy may answer before it): until the server has answered and `ready` holds.
    void open(std::function<bool(ShoppingCartViewController&)> ready = {}) {
        page = std::make_shared<ShoppingCartViewController>();
        const size_t before = server.requestsFor("buycar/myBuyCar.json").size();
        nav = showInNavigation(page, true);
        if (!ready) ready = [this](ShoppingCartViewController&) { return list().numberOfSections() > 0; };
        runUntil([&] { return server.requestsFor("buycar/myBuyCar.json").size() > before && sent().unanswered() == 0 && ready(*page); });
        runUntilIdle();
    }
    void leave() {
        nav->popViewController(false);
        runUntilIdle();
    }
    fnd::Value stored() { return fnd::UserDefaults::standard()->dictionaryForKey(ShoppingCartViewController::selectionKey()); }
    std::shared_ptr<ShoppingCartGoodsCell> goodsRow(int64_t section, int64_t row) {
        shownTable(page->view())->layoutIfNeeded();
        return std::dynamic_pointer_cast<ShoppingCartGoodsCell>(shownTable(page->view())->cellForRow(ui::IndexPath::forRow(row, section)));
    }
    std::shared_ptr<ShoppingCartStoreCell> storeRow(int64_t section) {
        shownTable(page->view())->layoutIfNeeded();
        return std::dynamic_pointer_cast<ShoppingCartStoreCell>(shownTable(page->view())->cellForRow(ui::IndexPath::forRow(0, section)));
    }
    ui::TableView& list() { return *shownTable(page->view()); }
    // What a goods row shows: its quantity and its select mark (row 0 of a store is its header).
    std::string quantity(int64_t store, int64_t index) { return findById<ui::Label>(goodsRow(store, index + 1), "cart.quantity")->text(); }
    bool selected(int64_t store, int64_t index) {
        auto mark = findById<ui::ImageView>(goodsRow(store, index + 1), "select.mark");
        return mark->image() && mark->image()->name() == "购物车_选中状态";
    }
    // Whether the foot's "全选" circle is filled.
    bool allChecked() {
        auto label = findViewByText(page->view(), "全选");
        for (auto& v : label->superview()->subviews())
            if (v->frame() == ui::Rect(14, 15, 20, 20)) return v->backgroundColor() != ui::Color::clear();
        ADD_FAILURE() << "no select-all circle";
        return false;
    }
    std::string total() { return findById<ui::Label>(page->view(), "cart.total")->text(); }
    // The store names the list shows, top to bottom.
    std::vector<std::string> storeNames() {
        std::vector<std::string> names;
        for (int64_t section = 0; section < list().numberOfSections(); ++section)
            for (auto& text : rowTexts(list(), {section, 0}))
                if (text.find("店") != std::string::npos) names.push_back(text);
        return names;
    }

    std::shared_ptr<ShoppingCartViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ShoppingCartTest, TheDeviceKeepsEachUsersSelectionOverTheServers) {
    server.reply("buycar/myBuyCar.json", cart(json::array({storeOf(21, "Zarv自营旗舰店", {line(11, 1990, 2, 1), line(12, 500, 1, 0)})}), 1));
    open();
    // First seen: the server's values, entered in the store.
    EXPECT_EQ(quantity(0, 0), "2");
    EXPECT_EQ(stored(), fnd::Value::fromJSON(R"({"11":{"select":1,"pnum":2},"12":{"select":0,"pnum":1}})"));
    // The user selects line 12 and raises it to 3.
    tap(findById(goodsRow(0, 2), "cart.rowSelect"));
    ASSERT_TRUE(tapText(goodsRow(0, 2), "+"));
    ASSERT_TRUE(tapText(goodsRow(0, 2), "+"));
    EXPECT_EQ(safeObjectForKey(stored(), "12"), fnd::Value::fromJSON(R"({"select":1,"pnum":3})"));
    leave();

    // Later the server sends other values: the user's win.
    server.reply("buycar/myBuyCar.json", cart(json::array({storeOf(21, "Zarv自营旗舰店", {line(11, 1990, 5, 0), line(12, 500, 9, 0)})}), 1));
    open();
    EXPECT_EQ(quantity(0, 0), "2");
    EXPECT_TRUE(selected(0, 1));
    EXPECT_EQ(quantity(0, 1), "3");
    EXPECT_TRUE(isShown(goodsRow(0, 2), "3"));
    leave();

    // Another user on the device starts from the server's values and keeps their own store.
    signIn(8);
    open();
    EXPECT_EQ(ShoppingCartViewController::selectionKey(), "ShoppingSelect_8");
    EXPECT_EQ(quantity(0, 1), "9");
    EXPECT_TRUE(fnd::UserDefaults::standard()->dictionaryForKey("ShoppingSelect_7").isDictionary());
    leave();

    // A line the server no longer lists leaves the store when the cart is left.
    signIn(7);
    server.reply("buycar/myBuyCar.json", cart(json::array({storeOf(21, "Zarv自营旗舰店", json::array({line(11, 1990, 5, 0)}))}), 1));
    open([this](ShoppingCartViewController&) { return list().numberOfSections() == 1 && list().numberOfRows(0) == 2; });
    EXPECT_TRUE(stored().contains("12"));
    leave();
    EXPECT_FALSE(stored().contains("12"));
    EXPECT_TRUE(stored().contains("11"));
}

TEST_F(ShoppingCartTest, TotalsFollowSelectionsAndQuantities) {
    server.reply("buycar/myBuyCar.json",
                 cart(json::array({storeOf(21, "Zarv自营旗舰店", {line(11, 1990, 2, 1), line(12, 99900, 1, 0)}),
                                   storeOf(22, "山野户外装备店", json::array({line(21, 16777217, 1, 0)}))}),
                      2));
    open();
    EXPECT_TRUE(isShown(page->view(), "￥39.80"));
    const auto styled = findById<ui::Label>(page->view(), "cart.total")->attributedText();
    EXPECT_EQ(styled.runs().front().attributes.font->pointSize(), 11);
    EXPECT_FALSE(allChecked());

    // "-" at 1 is ignored; "+" on an unselected line selects it in the same change.
    auto row = goodsRow(0, 2);
    ASSERT_TRUE(tapText(row, "-"));
    EXPECT_EQ(quantity(0, 1), "1");
    EXPECT_FALSE(selected(0, 1));
    ASSERT_TRUE(tapText(row, "+"));
    EXPECT_EQ(safeObjectForKey(stored(), "12"), fnd::Value::fromJSON(R"({"select":1,"pnum":2})"));
    EXPECT_TRUE(isShown(page->view(), "￥2037.80"));
    EXPECT_EQ(storeRow(0)->allSelect(), 1);

    // Select all, then all off; the sum stays exact in fen.
    ASSERT_TRUE(tapText(page->view(), "全选"));
    EXPECT_TRUE(allChecked());
    EXPECT_TRUE(isShown(page->view(), "￥169809.97"));
    ASSERT_TRUE(tapText(page->view(), "全选"));
    EXPECT_FALSE(allChecked());
    EXPECT_EQ(total(), "￥0.00");
    // A store's toggle selects its lines only.
    tap(findById(storeRow(1), "cart.rowSelect"));
    EXPECT_EQ(total(), "￥167772.17");
    EXPECT_FALSE(selected(0, 0));
    EXPECT_TRUE(selected(1, 0));
}

TEST_F(ShoppingCartTest, PayingHandsOneRecordPerStoreWithSelectedLines) {
    server.reply("buycar/myBuyCar.json",
                 cart(json::array({storeOf(21, "Zarv自营旗舰店", {line(11, 1990, 2, 1), line(12, 500, 1, 0), line(13, 800, 3, 1)}),
                                   storeOf(22, "山野户外装备店", json::array({line(21, 45900, 1, 0)}))}),
                      2));
    open();
    ASSERT_TRUE(tapText(page->view(), "去结算"));
    finishAnimations();
    auto checkout = std::dynamic_pointer_cast<MultipleOrderConfirmationViewController>(nav->topViewController());
    ASSERT_TRUE(checkout);
    // The checkout asks for the selected lines of the one store that has any.
    runUntil([&] { return sentCount("sorder/coInfo.json") > 0; });
    EXPECT_EQ(fnd::Value::fromJSON(lastSent("sorder/coInfo.json")->param("propertis")),
              fnd::Value::fromJSON(R"({"storeId":21,"products":[{"skuId":511,"pnum":2},{"skuId":513,"pnum":3}]})"));
    nav->popViewController(false);
    runUntil([&] { return server.requestsFor("buycar/myBuyCar.json").size() == 2; });
    runUntilIdle();

    ASSERT_TRUE(tapText(page->view(), "全选"));
    ASSERT_TRUE(tapText(page->view(), "全选"));
    ASSERT_TRUE(tapText(page->view(), "去结算"));
    EXPECT_FALSE(findAllByTextContaining(page->view(), "未选择购买商品").empty());
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(ShoppingCartTest, DeletingSendsTheLineIdsAndRecomputesAtOnce) {
    server.reply("buycar/myBuyCar.json",
                 cart(json::array({storeOf(21, "Zarv自营旗舰店", {line(11, 1990, 1, 1), line(12, 500, 1, 1), line(13, 800, 1, 0)}),
                                   storeOf(22, "山野户外装备店", json::array({line(21, 45900, 1, 1)}))}),
                      2));
    open();
    EXPECT_EQ(total(), "￥483.90");
    auto table = shownTable(page->view());

    // One line of a store of several: its id alone; the unselected line left makes the store whole.
    ASSERT_TRUE(table->userDeleteRow(ui::IndexPath::forRow(3, 0)));
    runUntil([&] { return sentCount("buycar/del.json") == 1; });
    EXPECT_EQ(lastSent("buycar/del.json")->param("ids"), "13");
    EXPECT_EQ(table->numberOfRows(0), 3);  // the header and two lines
    EXPECT_TRUE(allChecked());
    EXPECT_FALSE(stored().contains("13"));

    // The only line of a store: the store goes, with that id.
    ASSERT_TRUE(table->userDeleteRow(ui::IndexPath::forRow(1, 1)));
    runUntil([&] { return sentCount("buycar/del.json") == 2; });
    EXPECT_EQ(lastSent("buycar/del.json")->param("ids"), "21");
    EXPECT_EQ(total(), "￥24.90");

    // A store header asks first; cancelling keeps everything.
    ASSERT_TRUE(table->userDeleteRow(ui::IndexPath::forRow(0, 0)));
    finishAnimations();
    ASSERT_TRUE(pressAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(storeNames(), std::vector<std::string>{"Zarv自营旗舰店"});
    EXPECT_EQ(table->numberOfRows(0), 3);
    ASSERT_TRUE(table->userDeleteRow(ui::IndexPath::forRow(0, 0)));
    finishAnimations();
    EXPECT_FALSE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "确定删除‘Zarv自营旗舰店’的所有商品?").empty());
    ASSERT_TRUE(pressAlertButton("确定"));
    runUntil([&] { return sentCount("buycar/del.json") == 3; });
    EXPECT_EQ(lastSent("buycar/del.json")->param("ids"), "11_ZARVTC_12");
    EXPECT_TRUE(isShown(page->view(), "￥0.00"));
    EXPECT_TRUE(isShown(page->view(), "暂无商品"));

    const CartStore three(fnd::Value::fromJSON(
        R"({"products":[{"buyCarId":11},{"buyCarId":12},{"buyCarId":13}]})"));
    EXPECT_EQ(ShoppingCartViewController::storeDeleteIds(three), "11_ZARVTC_12_ZARVTC_13");
    EXPECT_EQ(ShoppingCartViewController::storeDeleteIds(CartStore(fnd::Value::fromJSON(R"({"products":[{"buyCarId":11}]})"))), "11");
}

TEST_F(ShoppingCartTest, OnlyInvalidGoodsShowTheEmptyViewAndTheirSection) {
    json invalid = json::array({line(31, 8900, 1, 0)});
    invalid[0]["exReason"] = "商品已下架";
    server.reply("buycar/myBuyCar.json", cart(json::array(), 0, invalid));
    open();
    EXPECT_TRUE(isShown(page->view(), "暂无商品"));
    EXPECT_EQ(list().numberOfSections(), 1);
    auto row = goodsRow(0, 0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(isShown(row, "商品已下架"));
    EXPECT_TRUE(findById(row, "cart.rowSelect")->isHidden());
    EXPECT_TRUE(findById(row, "cart.priceAndQuantity")->isHidden());
    EXPECT_TRUE(isShown(page->view(), "￥0.00"));
    // Invalid lines never enter the selection store.
    EXPECT_EQ(stored().size(), 0u);
    // A tap on it opens its goods page.
    shownTable(page->view())->userSelectRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<ProductDetailController>(nav->topViewController());
    ASSERT_TRUE(detail);
    runUntil([&] { return sentCount("product/info1698.json") > 0; });
    EXPECT_EQ(lastSent("product/info1698.json")->param("productid"), "3031");
}

TEST_F(ShoppingCartTest, EditingFoldsTheSelectMarksAwayAndBack) {
    json invalid = json::array({line(31, 8900, 1, 0)});
    server.reply("buycar/myBuyCar.json", cart(json::array({storeOf(21, "Zarv自营旗舰店", json::array({line(11, 1990, 1, 1)}))}), 1, invalid));
    open();
    auto strip = [](const std::shared_ptr<ui::View>& row) { return findById(row, "cart.rowSelect"); };
    auto store = strip(storeRow(0)), goods = strip(goodsRow(0, 1)), gone = strip(goodsRow(1, 0));
    ASSERT_TRUE(store && goods && gone);
    struct Step {
        const char* button;
        double width;
        double alpha;
    };
    for (const Step& step : {Step{"编辑", 2, 0}, Step{"完成", 40, 1}}) {
        SCOPED_TRACE(step.button);
        ASSERT_TRUE(tapText(page->view(), step.button));
        finishAnimations();
        for (const auto& mark : {store, goods}) {
            EXPECT_EQ(mark->frame().width(), step.width);
            EXPECT_EQ(mark->alpha(), step.alpha);
        }
        // An invalid line has no mark to fold: its hidden strip keeps its width.
        EXPECT_EQ(gone->frame().width(), 40);
    }
}

TEST_F(ShoppingCartTest, LoadingMoreFetchesStoresThenInvalidLines) {
    json invalid1 = json::array({line(31, 100, 1, 0)});
    server.replyOnce("buycar/myBuyCar.json",
                     cart(json::array({storeOf(21, "Zarv自营旗舰店", json::array({line(11, 1990, 1, 1)}))}), 2, invalid1, 2));
    server.replyOnce("buycar/myBuyCar.json", cart(json::array({storeOf(22, "山野户外装备店", json::array({line(21, 100, 1, 0)}))}), 2,
                                                  json::array(), 2));
    server.replyOnce("buycar/myBuyCarEx.json", Reply::envelope(200, "", {{"exDatas", json::array({line(32, 100, 1, 0)})},
                                                                         {"exTotal", 2}}));
    open();
    pullUp(list());
    runUntil([&] { return storeNames().size() == 2; });
    EXPECT_EQ(lastSent("buycar/myBuyCar.json")->param("start"), "1");
    EXPECT_EQ(sentCount("buycar/myBuyCarEx.json"), 0u);
    // The new store's line enters the selection store too.
    EXPECT_TRUE(stored().contains("21"));
    advance(500ms);
    pullUp(list());
    runUntil([&] { return list().numberOfRows(list().numberOfSections() - 1) == 2; });
    EXPECT_EQ(lastSent("buycar/myBuyCarEx.json")->param("start"), "1");
    // Everything is here: nothing more is asked.
    const size_t stores = sentCount("buycar/myBuyCar.json"), ex = sentCount("buycar/myBuyCarEx.json");
    advance(500ms);
    pullUp(list());
    runUntilIdle();
    EXPECT_EQ(sentCount("buycar/myBuyCar.json") + sentCount("buycar/myBuyCarEx.json"), stores + ex);
}

// A line the server deleted stays deleted when the cart comes on screen again and the server
// does not answer: the cached copy, from before the deletion, does not replace the server's cart.
TEST_F(ShoppingCartTest, ALineDeletedStaysDeletedWhenTheCartComesBackUnanswered) {
    server.reply("buycar/myBuyCar.json", cart(json::array({storeOf(21, "Zarv自营旗舰店", {line(11, 1990, 1, 1), line(12, 500, 1, 1)})}), 1));
    server.reply("buycar/del.json", Reply::envelope(200, "", json::object()));
    open();
    waitForCacheWrites();
    ASSERT_TRUE(list().userDeleteRow(ui::IndexPath::forRow(2, 0)));
    runUntil([&] { return sentCount("buycar/del.json") == 1; });
    runUntilAnswered();
    EXPECT_EQ(total(), "￥19.90");

    server.reply("buycar/myBuyCar.json", Reply::httpError(500));
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    finishAnimations();
    nav->popViewController(false);
    finishAnimations();
    runUntil([&] { return sentCount("buycar/myBuyCar.json") == 2; });
    runUntilAnswered();
    EXPECT_EQ(list().numberOfRows(0), 2);  // the header and the line kept
    EXPECT_EQ(total(), "￥19.90");
}

TEST_F(ShoppingCartTest, APullDownWhileANextPageIsOutShowsOnlyTheNewRows) {
    // Two stores a page of one each; the second generation is the cart after a change elsewhere.
    auto generation = std::make_shared<std::atomic<int>>(1);
    server.onRequest("buycar/myBuyCar.json", [generation](const demo::Request& r) {
        const bool next = r.param("start") != "0";
        const int64_t id = (*generation == 1 ? 20 : 30) + (next ? 2 : 1);
        const std::string name = std::string(*generation == 1 ? "旧店" : "新店") + (next ? "乙" : "甲");
        return cart(json::array({storeOf(id, name, json::array({line(id * 10, 100, 1, 1)}))}), 2);
    });
    open();
    auto table = shownTable(page->view());
    ASSERT_EQ(storeNames(), std::vector<std::string>{"旧店甲"});

    // The next page is slow; meanwhile the cart is pulled down and the server's cart has changed.
    server.hold("buycar/myBuyCar.json", [](const demo::Request& r) { return r.param("start") == "1"; });
    pullUp(*table);
    runUntil([&] { return server.heldCount("buycar/myBuyCar.json") == 1; });
    *generation = 2;
    pullToRefresh(*table);
    runUntil([&] { return storeNames() == std::vector<std::string>{"新店甲"}; });
    server.release("buycar/myBuyCar.json");
    runUntilAnswered();
    EXPECT_EQ(storeNames(), std::vector<std::string>{"新店甲"});
    table->layoutIfNeeded();
    EXPECT_TRUE(findViewByText(table, "新店甲"));
    EXPECT_FALSE(findViewByText(table, "旧店乙"));
    EXPECT_EQ(table->numberOfSections(), 1);

    // The superseded footer came to rest; the next page of the new cart follows.
    advance(500ms);
    pullUp(*table);
    runUntil([&] { return storeNames().size() == 2; });
    EXPECT_EQ(lastSent("buycar/myBuyCar.json")->param("start"), "1");
    EXPECT_EQ(storeNames(), (std::vector<std::string>{"新店甲", "新店乙"}));
    advance(500ms);
}

// A deletion the server does not carry out: the rows come back where they stood, with the counts
// and the total they showed, the reason is shown, and the next visit shows the same cart. The
// demo cart: a store of lines 11, 12 and 13, a store of line 21, and line 31 no longer sold.
TEST_F(ShoppingCartTest, ARefusedDeletionBringsItsRowsBackAndSaysWhy) {
    const auto deleteRow = [this](int64_t row, int64_t section) {
        return [this, row, section] { ASSERT_TRUE(list().userDeleteRow(ui::IndexPath::forRow(row, section))); };
    };
    const auto deleteStore = [this] {
        ASSERT_TRUE(list().userDeleteRow(ui::IndexPath::forRow(0, 0)));
        finishAnimations();
        ASSERT_TRUE(pressAlertButton("确定"));
    };
    const std::string refusal = "商品已在待付款订单中";
    struct Case {
        const char* name;
        std::function<void()> remove;
        Reply answer;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"one line of a store", deleteRow(2, 0), Reply::envelope(500, refusal), refusal},
        {"a store's lines", deleteStore, Reply::envelope(500, refusal), refusal},
        {"a line no longer sold", deleteRow(0, 2), Reply::envelope(500, refusal), refusal},
        {"a store's lines, the connection lost", deleteStore, Reply::closeConnection(), "网络连接失败"},
    };
    // Every row's texts by section, and the total.
    auto shownCart = [this] {
        std::vector<std::vector<std::string>> rows;
        for (int64_t section = 0; section < list().numberOfSections(); ++section) rows.push_back(rowsShown(list(), section));
        return std::make_pair(rows, total());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::UserDefaults::standard()->removeObjectForKey(ShoppingCartViewController::selectionKey());
        open();
        ASSERT_EQ(list().numberOfSections(), 3);
        // The second line of the first store raised to 2 (which selects it), as only this device knows.
        ASSERT_TRUE(tapText(goodsRow(0, 2), "+"));
        ASSERT_EQ(quantity(0, 1), "2");
        const auto before = shownCart();
        newOverlayTexts();

        server.replyOnce("buycar/del.json", c.answer);
        server.hold("buycar/del.json");
        c.remove();
        // Gone at once, while the server's answer waits.
        runUntil([&] { return server.heldCount("buycar/del.json") == 1; });
        EXPECT_NE(shownCart(), before);
        server.release("buycar/del.json");
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();
        EXPECT_EQ(shownCart(), before);
        EXPECT_EQ(quantity(0, 1), "2");
        EXPECT_THAT(newOverlayTexts(), ::testing::Contains(c.shown));

        leave();
        open();
        EXPECT_EQ(shownCart(), before);
        leave();
    }
}

TEST(ShoppingCartRowsTest, GoodsRowHeightsFollowTheChipLines) {
    struct Case {
        const char* name;
        fnd::Value standards;
        bool last;
        int32_t height;
    };
    auto chip = [](const std::string& name, const std::string& value) {
        return fnd::Value::dict({{"name", name}, {"info", fnd::Value::dict({{"name", value}})}});
    };
    const std::string longValue = "超长规格说明文字超长规格说明文字";
    const std::vector<Case> cases = {
        {"no chips", fnd::Value::array(), false, 127},
        {"no chips, last", fnd::Value::array(), true, 137},
        {"one line", fnd::Value::array({chip("颜色", "深空灰"), chip("容量", "256G")}), false, 127},
        {"wraps once", fnd::Value::array({chip("颜色", longValue), chip("容量", longValue)}), false, 147},
        {"wraps twice, last", fnd::Value::array({chip("颜色", longValue), chip("容量", longValue), chip("版本", longValue)}), true,
         177},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShoppingCartGoodsCell::getShoppingCartGoodsCellHight(CartLine(fnd::Value::dict({{"standards", c.standards}})), c.last, 375),
                  c.height);
    }
}

}  // namespace
}  // namespace zarv::test
