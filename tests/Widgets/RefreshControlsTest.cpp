/*
 * Runs the refresh headers and footers, the overlay spinner, the load-more cell and the load-more
 * strip, and checks what they show and whom they call. Some tests set a state or a pulling percent
 * directly and read the image view; others put the control into a 375 by 667 scroll view and let
 * the driver's gestures change the state. Callbacks only count their calls, so a test can tell
 * "not yet" from "once". Animation checks rely on the fixture's clock, which moves on by
 * advance().
 */
#include <gtest/gtest.h>

#include "UIDriver.h"
#include "Widgets/JiazaiMoreViewCell.h"
#include "Widgets/LoadMoreView.h"
#include "Core/ProgressOverlayIndicatorView.h"
#include "Widgets/QAVRefreshFooter.h"
#include "Widgets/QAVRefreshFooter_Triangle.h"
#include "Widgets/QAVRefreshFooter_Triangle2.h"
#include "Widgets/QAVRefreshHeader_Blank.h"
#include "Widgets/QAVRefreshHeader_Triangle.h"
#include "ZarvTest.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace zarv {
namespace {

using test::ZarvTest;
using namespace std::chrono_literals;

// An empty name stands for no picture, so a comparison against a missing one fails with a readable
// text instead of reading through null.
std::string shownName(const std::shared_ptr<ui::ImageView>& view) {
    auto image = view->displayedImage();
    return image ? image->name() : "";
}

class RefreshControlsTest : public ZarvTest {};

TEST_F(RefreshControlsTest, PullPercentPicksTheFrameWhileIdle) {
    auto header = RefreshComponent::make<QAVRefreshHeader_Triangle>();
    struct Case {
        double percent;
        std::string frame;
    };
    // Percents outside 0 to 1 are held at the ends: 1.7 shows what 1 shows, and -0.4 shows what 0
    // shows. 0.99 already has the last picture.
    for (const auto& c : {Case{0, "缓冲黑1"}, Case{0.5, "缓冲黑4"}, Case{0.99, "缓冲黑6"}, Case{1, "缓冲黑6"},
                          Case{1.7, "缓冲黑6"}, Case{-0.4, "缓冲黑1"}}) {
        header->setPullingPercent(c.percent);
        EXPECT_EQ(shownName(header->gifView()), c.frame) << c.percent;
        EXPECT_FALSE(header->gifView()->isAnimating());
    }
    // Every state has the eight frames and cycles in 0.25 s.
    for (auto state : {RefreshState::Idle, RefreshState::Pulling, RefreshState::Refreshing}) {
        EXPECT_EQ(header->stateImages()[state].size(), 8u);
        EXPECT_DOUBLE_EQ(header->stateDurations()[state], 0.25);
    }
    // A 22-point square centred in a 375 by 54 header: 187.5 - 11 = 176.5 across, 27 - 11 = 16
    // down.
    EXPECT_EQ(header->gifView()->frame(), ui::Rect(375 / 2.0 - 11, 54 / 2.0 - 11, 22, 22));
}

TEST_F(RefreshControlsTest, CyclingIsNotDisturbedByPercentOrTheSameState) {
    auto header = RefreshComponent::make<QAVRefreshHeader_Triangle>();
    header->setState(RefreshState::Pulling);
    auto gif = header->gifView();
    ASSERT_TRUE(gif->isAnimating());
    EXPECT_DOUBLE_EQ(gif->animationDuration(), 0.25);
    // Eight frames in 0.25 s last 31.25 ms each at an even pace, so 100 ms stops part way through
    // the first cycle. A wait of a whole cycle could end on frame 0 and would not show a restart.
    advance(100ms);
    int frame = gif->currentAnimationFrame();
    EXPECT_GT(frame, 0);
    // At rest, zero percent would put up the first picture; during a cycle it must leave the
    // running frame alone.
    header->setPullingPercent(0);
    header->setState(RefreshState::Pulling);  // no restart
    EXPECT_TRUE(gif->isAnimating());
    EXPECT_EQ(gif->currentAnimationFrame(), frame);
    header->setState(RefreshState::Refreshing);
    header->setPullingPercent(0.5);
    EXPECT_TRUE(gif->isAnimating());
}

TEST_F(RefreshControlsTest, FooterHidesItsPictureWithNoMoreData) {
    auto footer = RefreshComponent::make<QAVRefreshFooter_Triangle2>();
    footer->setState(RefreshState::Refreshing);
    EXPECT_EQ(footer->gifView()->animationImages().front()->name(), "缓冲1");
    footer->setState(RefreshState::NoMoreData);
    // The picture's visibility follows the state both ways: NoMoreData hides it, and the return to
    // Idle below has to show it again.
    EXPECT_TRUE(footer->gifView()->isHidden());
    footer->setState(RefreshState::Idle);
    EXPECT_FALSE(footer->gifView()->isHidden());
}

TEST_F(RefreshControlsTest, SetImagesKeepsTheFixedCycle) {
    auto footer = RefreshComponent::make<QAVRefreshFooter_Triangle>();
    auto one = std::vector<ui::ImagePtr>{ui::Image::solid(ui::Color::red(), {10, 10})};
    // The 2 is a requested duration; the control stores the pictures but keeps its own 0.25 s.
    footer->setImages(one, 2, RefreshState::Pulling);
    EXPECT_EQ(footer->stateImages()[RefreshState::Pulling].size(), 1u);
    EXPECT_DOUBLE_EQ(footer->stateDurations()[RefreshState::Pulling], 0.25);
    // A missing list leaves the earlier single picture in place rather than clearing the state.
    footer->setImages(std::nullopt, 2, RefreshState::Pulling);
    EXPECT_EQ(footer->stateImages()[RefreshState::Pulling].size(), 1u);
    // A single frame is shown still.
    footer->setState(RefreshState::Pulling);
    EXPECT_FALSE(footer->gifView()->isAnimating());
    EXPECT_EQ(footer->gifView()->image(), one.front());
    // A picture taller than the control makes it taller.
    footer->setImages(std::vector<ui::ImagePtr>{ui::Image::solid(ui::Color::red(), {10, 60})}, RefreshState::Idle);
    EXPECT_DOUBLE_EQ(footer->frame().height(), 60);
}

TEST_F(RefreshControlsTest, PullingTheHeaderRefreshesAndHoldsTheContentOpen) {
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 667});
    scroll->setContentSize({375, 2000});
    // The scroll view has a top inset of its own, so the checks can tell a header that adds to the
    // inset from one that overwrites it.
    scroll->setContentInset({65, 0, 0, 0});
    int refreshes = 0;
    auto header = RefreshComponent::make<QAVRefreshHeader_Blank>([&] { ++refreshes; });
    EXPECT_TRUE(header->subviews().empty());
    scroll->addSubview(header);

    test::pullToRefresh(*scroll, 30);  // not far enough
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(header->state(), RefreshState::Idle);

    test::pullToRefresh(*scroll, 80);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    // While refreshing, the inset grows by the header's height and the offset rests at minus that
    // sum, which leaves the header's strip open above the content.
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 65 + RefreshHeader::kHeight);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -(65 + RefreshHeader::kHeight));
    // Ending the refresh takes off just what was added: the inset returns to 65, not to 0.
    header->endRefreshing();
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 65);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -65);  // the content springs back to its rest
}

TEST_F(RefreshControlsTest, AutoLoadingFooterLoadsWhenItComesIntoView) {
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 667});
    scroll->setContentSize({375, 1500});
    int loads = 0;
    auto footer = RefreshComponent::make<QAVRefreshFooter>([&] { ++loads; });
    EXPECT_EQ(footer->backgroundColor(), ui::Color::red());
    scroll->addSubview(footer);
    // At offset 500 the view shows content down to 500 + 667 = 1167, short of the end at 1500, so
    // the footer has not come into view.
    test::scrollTo(*scroll, {0, 500});
    EXPECT_EQ(loads, 0);
    test::reachBottom(*scroll);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(footer->isRefreshing());
}

TEST_F(RefreshControlsTest, OverlaySpinnerCyclesTheLightFrames) {
    auto spinner = ProgressOverlayIndicatorView::create();
    EXPECT_EQ(spinner->frame().size, (ui::Size{22, 22}));
    ASSERT_EQ(spinner->imageView()->animationImages().size(), 8u);
    std::vector<std::string> names;
    for (auto& i : spinner->imageView()->animationImages()) names.push_back(i->name());
    // Six pictures fill eight frames because the first and the last stand twice, so each cycle
    // lingers at both ends. The order matters as much as the count.
    EXPECT_EQ(names, (std::vector<std::string>{"缓冲1", "缓冲1", "缓冲2", "缓冲3", "缓冲4", "缓冲5", "缓冲6", "缓冲6"}));
    EXPECT_TRUE(spinner->imageView()->isAnimating());
    EXPECT_DOUBLE_EQ(spinner->imageView()->animationDuration(), 0.25);
}

// Notes the latest tap and its arguments. The raw pointers own nothing and are only compared with
// the cell and button that the test itself holds.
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

TEST_F(RefreshControlsTest, LoadMoreCellShowsTheCountAndATapReachesItsDelegate) {
    auto cell = JiazaiMoreViewCell::create();
    // The count goes into the title unchanged, even a negative one.
    cell->setupMoreBtnNum(-4);
    EXPECT_EQ(cell->moreBtn()->currentTitle(), "点击加载更多  (-4)");

    EXPECT_TRUE(test::tap(cell->moreBtn()));  // no delegate: nothing happens
    auto delegate = std::make_shared<MoreTaps>();
    cell->setDelegate(delegate);
    bool pageCallback = false;
    cell->setActionMoreBtn([&] { pageCallback = true; });
    test::tap(cell->moreBtn());
    EXPECT_EQ(delegate->taps, 1);
    EXPECT_EQ(delegate->lastCell, cell.get());
    EXPECT_EQ(delegate->lastButton, cell->moreBtn().get());
    EXPECT_FALSE(pageCallback);  // kept for the page, never called by the cell
}

// The load-more strip: a row as wide as the screen, 44 points high, that says so in grey.
TEST_F(RefreshControlsTest, LoadMoreStripSpansTheScreen) {
    auto strip = LoadMoreView::loadMoreView();
    EXPECT_EQ(strip->frame(), (ui::Rect{0, 0, 375, 44}));
    auto text = std::dynamic_pointer_cast<ui::Label>(test::findViewByText(strip, "加载更多"));
    ASSERT_TRUE(text);
    // A 20-point label centred in 44 points of height: (44 - 20) / 2 = 12.
    EXPECT_EQ(text->frame(), (ui::Rect{0, 12, 375, 20}));
    EXPECT_EQ(text->textColor(), ui::Color::gray());
}

}  // namespace
}  // namespace zarv
