#include <gmock/gmock.h>

#include "Mall/ZarvBuySelectView.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Animation.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

class BuySelectViewTest : public ZarvTest {};

TEST_F(BuySelectViewTest, PricesAreExactFenAsYuan) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {1999, "19.99元"}, {5, "0.05元"}, {100, "1.00元"}, {0, "0.00元"}, {1677721601, "16777216.01元"}, {-250, "-2.50元"}};
    for (auto& [fen, text] : cases) EXPECT_EQ(ZarvBuySelectView::priceText(fen), text) << fen;
}

// A goods opened from a list (the home feed's goods cards, a grading level's goods) comes with its
// price as the list's text: the sheet shows that text, not its digits read as fen.
TEST_F(BuySelectViewTest, APriceSentAsTextReadsAsItStands) {
    auto page = std::make_shared<ui::ViewController>();
    auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(page);
    sheet->setupBuyMessage(Goods(fnd::Value::dict({{"title", "Zarv降噪耳机 Pro 二代"}, {"type", 1}, {"price", "1299元"}})));
    EXPECT_TRUE(isShown(sheet, "1299元"));
    EXPECT_FALSE(isShown(sheet, "12.99元"));
}

TEST_F(BuySelectViewTest, FillsShowsInThePageAndHidesOnATapOutsideThePanel) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto page = std::make_shared<ui::ViewController>();
    window->setRootViewController(page);

    auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(page);
    EXPECT_EQ(sheet->delegate(), page);
    EXPECT_FALSE(sheet->superview());
    sheet->setupBuyMessage(Goods(fnd::Value::dict({{"title", "旅行箱"}, {"price", 1999}, {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/a.jpg"}})}})));
    EXPECT_TRUE(isShown(sheet, "旅行箱"));
    EXPECT_TRUE(isShown(sheet, "19.99元"));
    EXPECT_EQ(sheet->buyNumber(), 1);
    EXPECT_TRUE(isShown(sheet, "1"));

    sheet->showSelfInView(page->view(), 20);
    finishAnimations();
    EXPECT_EQ(sheet->superview(), page->view());
    EXPECT_EQ(sheet->fromType(), 20u);
    EXPECT_DOUBLE_EQ(findById(sheet, "buySheet.dim")->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(findById(sheet, "buySheet.panel")->frame().maxY(), 667 + 50);

    // The dim view above the panel takes the tap.
    EXPECT_TRUE(tap(findById(sheet, "buySheet.dim")));
    advance(std::chrono::milliseconds(400));
    finishAnimations();
    EXPECT_FALSE(sheet->superview());
}

}  // namespace
}  // namespace zarv::test
