/*
 * Checks the small table pieces used around lists: a load-more cell with its count, button and
 * delegate, plus the defaults of two plain cells and a load-more view. Taps go through the cell's
 * real button to a delegate that records them.
 */
#include <gtest/gtest.h>

#include "UIDriver.h"
#include "Widgets/JiazaiMoreViewCell.h"
#include "Widgets/LoadMoreView.h"
#include "Widgets/QAVSpaceCell.h"
#include "Widgets/QAVTableViewCell.h"
#include "ZarvTest.h"
#include "ui/Label.h"

namespace zarv {
namespace {

using test::ZarvTest;

class CellsTest : public ZarvTest {};

// Keeps plain pointers just to compare identities with the cell and button under test; it owns
// neither.
struct MoreTaps : JiazaiMoreViewCellDelegate {
    void jiazaiMoreViewCell(JiazaiMoreViewCell& cell, ui::Button& btn) override {
        ++taps;
        lastCell = &cell;
        lastButton = &btn;
    }
    int taps = 0;
    JiazaiMoreViewCell* lastCell = nullptr;
    ui::Button* lastButton = nullptr;
};

TEST_F(CellsTest, LoadMoreCellShowsTheCountAndTellsItsDelegate) {
    auto cell = JiazaiMoreViewCell::create();
    EXPECT_DOUBLE_EQ(JiazaiMoreViewCell::jiazaiMoreCellHeight(), 50);
    EXPECT_TRUE(cell->juhua()->isHidden());
    EXPECT_EQ(cell->contentView()->frame(), cell->bounds());
    // The first pair names its type and the braced ones after it take the same. Zero and negative
    // counts are shown as given, neither hidden nor clamped.
    for (auto [count, text] : {std::pair<int64_t, std::string>{0, "点击加载更多  (0)"}, {-4, "点击加载更多  (-4)"},
                               {123, "点击加载更多  (123)"}}) {
        cell->setupMoreBtnNum(count);
        EXPECT_EQ(cell->moreBtn()->currentTitle(), text);
    }
    EXPECT_EQ(cell->moreBtn()->titleLabel()->font(), ui::Font::systemFont(13));

    EXPECT_TRUE(test::tap(cell->moreBtn()));  // no delegate: nothing happens
    auto delegate = std::make_shared<MoreTaps>();
    cell->setDelegate(delegate);
    bool pageCallback = false;
    // Set together with a delegate, so the tap below shows which of the two the button reaches.
    cell->setActionMoreBtn([&] { pageCallback = true; });
    test::tap(cell->moreBtn());
    EXPECT_EQ(delegate->taps, 1);
    EXPECT_EQ(delegate->lastCell, cell.get());
    EXPECT_EQ(delegate->lastButton, cell->moreBtn().get());
    EXPECT_FALSE(pageCallback);  // kept for the page, never called by the cell
}

TEST_F(CellsTest, PlainPieces) {
    QAVTableViewCell cell;
    EXPECT_EQ(cell.selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    QAVSpaceCell spacer;  // keeps the platform's selection
    EXPECT_EQ(spacer.selectionStyle(), ui::TableViewCell::SelectionStyle::Default);
    EXPECT_EQ(LoadMoreView::loadMoreView()->subviews().size(), 1u);
}

}  // namespace
}  // namespace zarv
