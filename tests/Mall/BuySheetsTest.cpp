/*
 * Opens the two buying sheets over a host page and checks their layout, the options picked, the
 * price shown and what confirming leads to. Small builders make the goods as values, the fixture's
 * helpers show a sheet, and the tests tap it and then look at the page on top of the navigation
 * stack or at the request sent. One sheet takes a colour and a standard; the other joins the picks
 * of its option groups into a text and looks up the matching sku. Hiding is animated, so a test
 * lets it finish before asking whether a sheet is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Mall/BuySelectView.h"
#include "Mall/ZarvBuySelectView.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "UIDriver.h"
#include "Widgets/Palette.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

class BuySheetsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Goods of the tests' own making, which the server does not hold.
        answerAsCanned("buycar/edit.json");
        // Both the stored user and the login state are set before a sheet opens, so the cart and
        // checkout steps run as a logged-in user.
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        host = std::make_shared<QAVBaseViewController>();
        nav = showInNavigation(host);
    }
    void TearDown() override {
        // The navigation controller goes first because it holds the host page; both are released
        // before the base fixture takes down what they were running in.
        nav.reset();
        host.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<ZarvBuySelectView> single(const fnd::Value& goods) {
        auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(host);
        sheet->setupBuyMessage(Goods(goods));
        // The goods are set before the sheet is shown. The 9 is the origin code that the order
        // page later reports as fromType().
        sheet->showSelfInView(host->view(), 9);
        finishAnimations();
        return sheet;
    }
    // Same steps for the sku sheet. btnType picks the buttons: 0 both, 1 cart alone, 2 buy alone,
    // 3 neither.
    std::shared_ptr<BusinessGoodsSelectView> store(const fnd::Value& goods, int btnType = 0) {
        auto sheet = BusinessGoodsSelectView::initZarvBuySelectViewDelegate(host);
        sheet->setupBuyMessage(Goods(goods), btnType);
        sheet->showSelfInView(host->view(), 9);
        finishAnimations();
        return sheet;
    }
    // A sheet counts as on screen until it leaves its superview, so one that is still animating
    // away is on screen too. Call letHide() before expecting false.
    bool onScreen(const std::shared_ptr<ui::View>& sheet) const { return sheet->superview() != nullptr; }
    // Whether an option chip looks chosen: its option and its border in the accent colour.
    static bool looksChosen(const BuySelectView& chip) {
        // Both colours must match, so a chip with just one of them restyled counts as not chosen.
        return chip.borderColor() == Palette::brand && chip.titleLabel()->textColor() == Palette::brand;
    }
    // Lets the hiding animation end.
    void letHide() {
        advance(std::chrono::milliseconds(400));
        runUntilIdle();
    }

    // Sheets get this page as their delegate, and show themselves in its view.
    std::shared_ptr<QAVBaseViewController> host;
    std::shared_ptr<ui::NavigationController> nav;
};

// Builds the option list of the single sheet, such as [{"id": 5, "c": "深空灰"}]. The label key here
// is "c", whereas the sku sheet's groups use "name".
fnd::Value options(const std::vector<std::pair<int, std::string>>& list) {
    fnd::Value out = fnd::Value::array();
    for (const auto& [id, c] : list) out.append(fnd::Value::dict({{"id", id}, {"c", c}}));
    return out;
}

fnd::Value singleGoods() {
    // The price is in hundredths: 1999 reads as 19.99元 on the sheet.
    return fnd::Value::dict({{"id", 3001}, {"type", 1}, {"title", "头戴式主动降噪蓝牙耳机"}, {"price", 1999},
                             {"color", options({{5, "深空灰"}, {6, "冰川白"}})},
                             {"standard", options({{8, "标准版"}, {9, "礼盒版"}})}});
}

TEST_F(BuySheetsTest, SingleSheetLaysOutItsGroupsAndWrapsLongOptionLists) {
    auto bare = single(fnd::Value::dict({{"title", "帆布包"}, {"price", 1999}}));
    // With neither colours nor standards, the quantity row moves up to where the first option row
    // would be.
    EXPECT_EQ(findById(bare, "buySheet.quantity")->frame().y(), ZarvBuySelectView::kFirstRowTop);
    EXPECT_TRUE(findViewByText(bare, "19.99元"));
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold. Going through a
    // float would lose the last unit and give 167772.16.
    EXPECT_EQ(ZarvBuySelectView::priceText(16777217), "167772.17元");

    std::vector<std::pair<int, std::string>> many;
    for (int i = 0; i < 9; ++i) many.push_back({i, "经典配色款式" + std::to_string(i)});
    auto wrapped = single(fnd::Value::dict({{"price", 100}, {"color", options(many)}}));
    const auto& chips = wrapped->colorViewArr();
    ASSERT_EQ(chips.size(), 9u);
    const double W = ui::Screen::main().bounds().width();
    double rowTop = 0;
    int rows = 1;
    for (size_t i = 0; i < chips.size(); ++i) {
        const ui::Rect f = chips[i]->frame();
        EXPECT_LE(f.maxX(), W - 10);
        // rowTop starts at 0, the y of the first row. After that, each change of y must be one
        // step of 45, as in 0, 45, 90, and must begin a row at x 60.
        if (i > 0 && f.y() != rowTop) {
            EXPECT_EQ(f.y(), rowTop + 45);
            EXPECT_EQ(f.x(), 60);
            rowTop = f.y();
            ++rows;
        }
    }
    // Proves that the list did wrap; on a single row the step checks in the loop would never have
    // run.
    EXPECT_GT(rows, 1);
    // Only the first option starts selected.
    EXPECT_TRUE(looksChosen(*chips[0]));
    EXPECT_FALSE(looksChosen(*chips[1]));
}

TEST_F(BuySheetsTest, SingleSheetConfirmsTheChosenOptionsAndQuantity) {
    auto sheet = single(singleGoods());
    // "-" at 1 does nothing; "+" has no limit.
    tapText(sheet, "-");
    EXPECT_EQ(sheet->buyNumber(), 1);
    // Traced from the start: "-" leaves 1 at 1, three "+" give 4, and the last "-" gives 3.
    for (int i = 0; i < 3; ++i) tapText(sheet, "+");
    tapText(sheet, "-");
    EXPECT_EQ(sheet->buyNumber(), 3);
    EXPECT_TRUE(isShown(sheet, "3"));
    // Picking the second colour unselects the first; tapping the selected standard leaves none.
    tap(sheet->colorViewArr()[1]);
    EXPECT_FALSE(looksChosen(*sheet->colorViewArr()[0]));
    // The first standard starts selected, so this tap clears it. The second must not be selected
    // in its place, which leaves the group with no choice.
    tap(sheet->styleViewArr()[0]);
    EXPECT_FALSE(looksChosen(*sheet->styleViewArr()[0]));
    EXPECT_FALSE(looksChosen(*sheet->styleViewArr()[1]));

    ASSERT_TRUE(tapText(sheet, "确定"));
    finishAnimations();
    letHide();
    EXPECT_FALSE(onScreen(sheet));
    auto order = std::dynamic_pointer_cast<ConfirmationOrderViewController>(nav->topViewController());
    ASSERT_TRUE(order);
    EXPECT_THAT(shownTexts(order->view()), ::testing::IsSupersetOf({"颜色: 冰川白", "x 3"}));
    // With no standard chosen, the order page must leave the whole line out, not show it with an
    // empty value.
    EXPECT_THAT(shownTexts(order->view()), ::testing::Not(::testing::Contains(::testing::StartsWith("规格"))));
    // The order page sends this request itself once it is open, so the test waits for it before
    // reading the product and quantity.
    runUntil([&] { return lastSent("order/coInfo.json").has_value(); });
    EXPECT_EQ(lastSent("order/coInfo.json")->param("productid"), "3001");
    EXPECT_EQ(lastSent("order/coInfo.json")->param("num"), "3");
    EXPECT_EQ(order->fromType(), 9);
}

TEST_F(BuySheetsTest, SheetsOnlyHideWhenTheirPageIsGoneOrTheDimIsTapped) {
    auto sheet = single(singleGoods());
    // A tap above the panel lands on the dim view.
    auto dimTap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(findById(sheet, "buySheet.dim")->gestureRecognizers().at(0));
    ASSERT_TRUE(dimTap && dimTap->simulateTap({100, 100}));
    letHide();
    EXPECT_FALSE(onScreen(sheet));
    // Still just the host page: closing by the dim view must not open an order.
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A sheet whose page went away: confirming only hides it.
    auto gone = std::make_shared<QAVBaseViewController>();
    // The test holds this page only until the reset below, so the sheet must not keep its page
    // alive. It is shown in the host's view because it needs some view that outlives that page.
    auto orphan = ZarvBuySelectView::initZarvBuySelectViewDelegate(gone);
    orphan->setupBuyMessage(Goods(singleGoods()));
    orphan->showSelfInView(host->view(), 9);
    gone.reset();
    // Called directly, since what matters is the action with the page already gone: nothing may be
    // pushed, and the sheet still has to hide.
    orphan->confirmBtnAction();
    letHide();
    EXPECT_FALSE(onScreen(orphan));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// The goods' price is ready-made text here, shown while no sku matches, whereas a sku's price is a
// number in hundredths.
fnd::Value skuGoods(const fnd::Value& standards, const fnd::Value& skus) {
    return fnd::Value::dict({{"id", 3002}, {"storeId", 21}, {"type", 3}, {"title", "轻薄全面屏智能手机"},
                             {"price", "5999元起"}, {"standards", standards}, {"skus", skus}});
}

fnd::Value group(const std::string& name, const std::vector<std::pair<int, std::string>>& list) {
    fnd::Value info = fnd::Value::array();
    for (const auto& [id, n] : list) info.append(fnd::Value::dict({{"id", id}, {"name", n}}));
    return fnd::Value::dict({{"name", name}, {"info", info}});
}

// propertis holds the picked option ids joined by colons in group order: "12:40" is option 12 of
// the first group and 40 of the second.
fnd::Value sku(int id, const std::string& propertis, int64_t price) {
    return fnd::Value::dict({{"id", id}, {"propertis", propertis}, {"price", price}});
}

TEST_F(BuySheetsTest, SkuSheetMatchesThePickedOptionsExactly) {
    // The first option of each group starts selected, so these groups open with the picks 12 and
    // 40 and look for "12:40".
    const fnd::Value twoGroups =
        fnd::Value::array({group("颜色", {{12, "深空灰"}, {13, "银色"}}), group("容量", {{40, "256G"}, {41, "512G"}})});
    struct Case {
        const char* name;
        fnd::Value standards, skus;
        int64_t expectedSku;  // 0: none
        const char* price;
    };
    // The text has to be equal, character for character. In the first case "40:12" and "12:40:"
    // come earlier in the list and are passed over for sku 3. With no groups there is nothing
    // picked, and even a sku with an empty propertis must not match.
    const std::vector<Case> cases = {
        {"exact text", twoGroups, fnd::Value::array({sku(1, "40:12", 100), sku(2, "12:40:", 200), sku(3, "12:40", 12900)}), 3,
         "129.00元"},
        {"reordered or trailing colon never match", twoGroups, fnd::Value::array({sku(1, "40:12", 100), sku(2, "12:40:", 200)}),
         0, "5999元起"},
        {"one group", fnd::Value::array({group("尺码", {{7, "L"}})}), fnd::Value::array({sku(9, "7", 45900)}), 9, "459.00元"},
        {"no groups", fnd::Value::array(), fnd::Value::array({sku(9, "", 100)}), 0, "5999元起"},
        {"propertis sent as a number never matches", fnd::Value::array({group("尺码", {{7, "L"}})}),
         fnd::Value::array({fnd::Value::dict({{"id", 9}, {"propertis", 7}, {"price", 45900}})}), 0, "5999元起"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = store(skuGoods(c.standards, c.skus));
        EXPECT_EQ(sheet->selectSkus().id(), c.expectedSku);
        EXPECT_TRUE(isShown(sheet, c.price));
        // Takes the sheet away at once, so that the next case opens on a bare host page.
        sheet->removeFromSuperview();
    }
    // Unselecting the only pick of a group falls back to the goods' price text; picking again matches.
    auto sheet = store(skuGoods(twoGroups, fnd::Value::array({sku(3, "12:40", 12900)})));
    // The first index is the group and the second the option, so this is 256G. Clearing it leaves
    // the second group without a pick, and no sku can match.
    tap(sheet->selectViewAllArray()[1][0]);
    EXPECT_TRUE(sheet->selectSkus().isNil());
    EXPECT_TRUE(isShown(sheet, "5999元起"));
    tap(sheet->selectViewAllArray()[1][0]);
    EXPECT_EQ(sheet->selectSkus().id(), 3);
    // The quantity never changes the price.
    tapText(sheet, "+");
    // The quantity is 2 now, yet the price stays that of one piece: 129.00, not 258.00.
    EXPECT_TRUE(isShown(sheet, "129.00元"));
}

TEST_F(BuySheetsTest, SkuSheetButtonsFollowTheChoice) {
    const fnd::Value goods = skuGoods(fnd::Value::array({group("尺码", {{7, "L"}})}), fnd::Value::array({sku(9, "7", 45900)}));
    struct Case {
        int choice;
        bool cart, buy;
    };
    const double W = ui::Screen::main().bounds().width();
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.choice);
        auto sheet = store(goods, c.choice);
        // Stay null when the sheet has no button with that title, which is what the two
        // comparisons below test.
        std::shared_ptr<ui::Button> cart, buy;
        for (auto& b : findAll<ui::Button>(sheet)) {
            if (b->currentTitle() == "加入购物车") cart = b;
            if (b->currentTitle() == "立刻购买") buy = b;
        }
        EXPECT_EQ(cart != nullptr, c.cart);
        EXPECT_EQ(buy != nullptr, c.buy);
        // A button on its own has to sit in the middle of the screen; with both present, no
        // position is checked.
        if (cart && !buy) {
            EXPECT_EQ(cart->frame().midX(), W / 2);
        }
        if (buy && !cart) {
            EXPECT_EQ(buy->frame().midX(), W / 2);
        }
        sheet->removeFromSuperview();
    }
}

TEST_F(BuySheetsTest, SkuSheetAddsToTheCartOrBuysTheOneSku) {
    const fnd::Value goods = skuGoods(fnd::Value::array({group("尺码", {{7, "L"}})}), fnd::Value::array({sku(9, "7", 45900)}));
    // Failure: the sheet stays open.
    server.replyOnce("buycar/edit.json", demo::Reply::envelope(500, "库存不足"));
    auto sheet = store(goods);
    tapText(sheet, "+");
    ASSERT_TRUE(tapText(sheet, "加入购物车"));
    // The client shows the server's message itself.
    std::vector<std::string> shown;
    // Keeps the texts of each poll, so that a message seen while waiting is still there for the
    // comparison afterwards.
    runUntil([&] {
        for (auto& t : newOverlayTexts()) shown.push_back(t);
        return !shown.empty();
    });
    EXPECT_EQ(shown, std::vector<std::string>{"库存不足"});
    // Waits as long as a hide would take; otherwise the sheet could still be on its way out and
    // pass as open.
    letHide();
    EXPECT_TRUE(onScreen(sheet));
    auto sent = lastSent("buycar/edit.json");
    EXPECT_EQ(sent->param("storeid"), "21");
    EXPECT_EQ(sent->param("productid"), "3002");
    // One "+" from the starting 1 makes 2.
    EXPECT_EQ(sent->param("pnum"), "2");
    EXPECT_EQ(sent->param("skuId"), "9");
    EXPECT_EQ(sent->param("id"), "");

    // The refusal was set for one reply, so this second try gets the canned answer from SetUp and
    // succeeds.
    ASSERT_TRUE(tapText(sheet, "加入购物车"));
    // Either sign ends the wait, but the next line insists on the message: a sheet that vanished
    // without one fails there and does not hang here.
    runUntil([&] { return !onScreen(sheet) || findAllByTextContaining(host->view(), "已加入购物车").size() > 0; });
    EXPECT_FALSE(findAllByTextContaining(host->view(), "已加入购物车").empty());
    letHide();
    EXPECT_FALSE(onScreen(sheet));

    // Buying hands one record to the checkout.
    auto buy = store(goods);
    ASSERT_TRUE(tapText(buy, "立刻购买"));
    finishAnimations();
    auto checkout = std::dynamic_pointer_cast<MultipleOrderConfirmationViewController>(nav->topViewController());
    ASSERT_TRUE(checkout);
    // The checkout asks for that one store's goods.
    runUntil([&] { return sentCount("sorder/coInfo.json") > 0; });
    // Compared as parsed values, so key order and spacing do not matter. pnum is 1 because a new
    // sheet starts its quantity again.
    EXPECT_EQ(fnd::Value::fromJSON(lastSent("sorder/coInfo.json")->param("propertis")),
              fnd::Value::fromJSON(R"({"storeId":21,"products":[{"skuId":9,"pnum":1}]})"));
}

TEST_F(BuySheetsTest, SkuSheetWithoutASkuAsksForOne) {
    // The group has its first option picked, but there are no skus at all, so the lookup comes
    // back empty.
    auto sheet = store(skuGoods(fnd::Value::array({group("尺码", {{7, "L"}})}), fnd::Value::array()));
    auto asked = [&] { return !findAllByTextContaining(host->view(), "请选择商品规则").empty(); };
    ASSERT_TRUE(tapText(sheet, "加入购物车"));
    EXPECT_TRUE(asked());
    advance(std::chrono::seconds(2));  // the message goes
    // The first message must be gone, or the check after the second button could be satisfied by
    // the old one.
    EXPECT_FALSE(asked());
    ASSERT_TRUE(tapText(sheet, "立刻购买"));
    EXPECT_TRUE(asked());
    EXPECT_TRUE(onScreen(sheet));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Lets a request that was wrongly started go out, so that the count of 0 means something.
    runUntilIdle();
    EXPECT_EQ(sentCount("buycar/edit.json"), 0u);
}

}  // namespace
}  // namespace zarv::test
