/*
 * Runs goods records through the two jump entry points of VOZedorProduct and checks what they lead
 * to, then checks how a goods row in a post is sized and filled. The fixture shows a plain host
 * page in a navigation, and route() turns one jump into an Outcome: pages handed to the callback,
 * addresses opened by the application, and buy sheets added below the host's view. Sign-in has to
 * be set before routing, since it decides whether a buy sheet appears. The cell test stands apart
 * from that fixture and holds a static height against a cell filled from the same block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Circle/TestPhoneController.h"
#include "Item/ShangPinController.h"
#include "Widgets/TieZiCommodityCell.h"
#include "Core/VOZedorProduct.h"
#include "Mall/ZarvBuySelectView.h"
#include "UIDriver.h"
#include "Web/SomeWebViewController.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using Page = std::shared_ptr<ui::ViewController>;

class GoodsRoutesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        host = std::make_shared<QAVBaseViewController>();
        showInNavigation(host);
    }
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }

    // storeOpens and sheets are increases during one jump, not totals, so earlier jumps in the
    // same test do not count. Both are unsigned: a total that shrank would wrap to a huge number
    // instead of going negative.
    struct Outcome {
        std::vector<Page> handed;
        size_t storeOpens = 0;
        size_t sheets = 0;
    };
    Outcome route(bool byTarget, const fnd::Value& info) {
        Outcome out;
        const size_t opensBefore = ui::Application::shared().openedURLs().size();
        const size_t sheetsBefore = findAll<ZarvBuySelectView>(host->view()).size();
        // The callback keeps pages without pushing them, and it refers to the local out. Pages
        // must therefore arrive before route() returns, which is why the queue is drained before
        // the second counts.
        auto jump = [&out](const Page& page) { out.handed.push_back(page); };
        if (byTarget) VOZedorProduct::productJumpTargetMessage(AppEnvironment::current(), info, host, jump);
        else VOZedorProduct::productJumpTypeMessage(AppEnvironment::current(), info, host, jump);
        runUntilIdle();
        out.storeOpens = ui::Application::shared().openedURLs().size() - opensBefore;
        out.sheets = findAll<ZarvBuySelectView>(host->view()).size() - sheetsBefore;
        return out;
    }

    std::shared_ptr<QAVBaseViewController> host;
};

fnd::Value goods(int target, int type) {
    return fnd::Value::dict({{"id", 42}, {"target", target}, {"type", type}, {"title", "胶片相机"}, {"price", 459900},
                             {"url", "https://shop.example.com/item/42"}, {"channel", "淘宝"}});
}

TEST_F(GoodsRoutesTest, TargetsAndTypesLeadToTheirPagesSheetsOrTheStore) {
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    {  // target 0: the editorial page of the goods
        auto out = route(true, goods(0, 1));
        ASSERT_EQ(out.handed.size(), 1u);
        auto page = std::dynamic_pointer_cast<ShangPinController>(out.handed[0]);
        ASSERT_TRUE(page);
        // Shown, it asks for that goods.
        host->navigationController()->pushViewController(page, false);
        finishAnimations();
        runUntil([&] { return sentCount("product/info.json") > 0 && lastSent("product/info.json")->answered; });
        EXPECT_EQ(lastSent("product/info.json")->param("productid"), "42");
        host->navigationController()->popToViewController(host, false);
        finishAnimations();
    }
    {  // type 2: the sign-up flow, reached from no post
        // Target 1 hands the choice to the type, so the target entry point reaches the type 2 page
        // too.
        auto out = route(true, goods(1, 2));
        ASSERT_EQ(out.handed.size(), 1u);
        auto page = std::dynamic_pointer_cast<TestPhoneController>(out.handed[0]);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->productId(), 42);
        EXPECT_EQ(page->topicId(), 0);
    }
    for (int type : {1, 3}) {  // the buy sheets over the page, nothing to push
        // The sheet of the first pass is not dismissed before the second, so the expected 1 means
        // one more sheet, not one in total.
        auto out = route(false, goods(1, type));
        EXPECT_TRUE(out.handed.empty()) << type;
        EXPECT_EQ(out.sheets, 1u) << type;
    }
    // With target 5 the store opens although type 1 by itself would bring a sheet: this entry
    // point looks at the target first.
    EXPECT_EQ(route(true, goods(5, 1)).storeOpens, 1u);
    for (int type : {5, 9, -1}) EXPECT_EQ(route(false, goods(1, type)).storeOpens, 1u) << type;
    // Not a record: nothing at all.
    auto none = route(true, fnd::Value("42"));
    EXPECT_TRUE(none.handed.empty());
    EXPECT_EQ(none.storeOpens, 0u);
}

TEST_F(GoodsRoutesTest, BuySheetsWaitForASignInAndOutsideGoodsReportTheViewAndOpenTheirAddress) {
    auto out = route(false, goods(1, 1));
    EXPECT_EQ(out.sheets, 0u);
    EXPECT_FALSE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty());

    out = route(false, goods(1, 0));
    ASSERT_EQ(out.handed.size(), 1u);
    auto web = std::dynamic_pointer_cast<SomeWebViewController>(out.handed[0]);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->commodityID(), 42);
    // The test never pushes the page, so the browse report cannot wait for it to be shown.
    runUntil([&] { return sentCount("product/browse.json") == 1; });
    EXPECT_EQ(lastSent("product/browse.json")->param("productid"), "42");
}

// One cell is refilled four times, so the marker and the box must go back as well as forth. The
// marker makes the row 20 higher, 135 to 155, but moves the box down by just 10.
TEST(TieZiCommodityCellTest, MarkerRowHeightAndButtonTextFollowTheGoods) {
    struct Case {
        fnd::Value product;
        int32_t height;
        bool marker;
        const char* button;
    };
    // A record without accept counts as 0, and the text "1" counts like the number. Types 0 and 1
    // share a button text.
    const std::vector<Case> cases = {
        {fnd::Value::dict({{"accept", 1}, {"type", 2}}), 155, true, "去报名"},
        {fnd::Value::dict({{"accept", 0}, {"type", 3}}), 135, false, "去选购"},
        {fnd::Value::dict({{"type", 1}}), 135, false, "去购买"},
        {fnd::Value::dict({{"accept", "1"}, {"type", 0}}), 155, true, "去购买"},
    };
    auto cell = TieZiCommodityCell::create();
    for (const auto& c : cases) {
        const auto block = fnd::Value::dict({{"t", 4}, {"product", c.product}});
        EXPECT_EQ(TieZiCommodityCell::tieZiCommodityCell(PostBlock(block)), c.height);
        cell->setupTieZiCommodityCell(PostBlock(block));
        EXPECT_EQ(findById(cell, "goods.marker")->isHidden(), !c.marker);
        EXPECT_TRUE(isShown(cell, c.button));
        // The box moves down under the marker and stays inside the row.
        const auto box = findById(cell, "goods.border");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->frame().y(), c.marker ? 20 : 10);
        EXPECT_LE(box->frame().maxY(), c.height);
    }
}

}  // namespace
}  // namespace zarv::test
