/*
 * Drives a looping banner carousel and its page indicator through layout, swipes, taps and the
 * passing of time. The fixture puts the carousel in a window and feeds it from a recording object
 * that is both its data source and its delegate, so a test sets the items, triggers a layout pass
 * and reads back the pages and taps reported. Slots are built during layout, which is why the
 * tests lay the window out before looking at them. Auto-play is checked by advancing the test's
 * clock. The last test uses the page control alone, without the carousel or the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIDriver.h"
#include "Widgets/LoopSlideView.h"
#include "Widgets/QAVPageControl.h"
#include "ZarvTest.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::findById;
using test::ZarvTest;
using namespace std::chrono_literals;

// Supplies what a test puts in its fields and records the delegate calls in order, so a page
// reported twice or out of turn shows up in a comparison of the whole list.
class Banners : public LoopSlideViewDataource, public LoopSlideViewDelegate {
public:
    std::vector<LoopSlideItem> numberOfLoopSlideView(LoopSlideView&) override { return items; }
    ui::ContentMode contentModeForImageIndex(size_t) override { return ui::ContentMode::ScaleAspectFill; }
    std::optional<ui::ImagePtr> placeHolderImageOfZeroBannerView() override { return zeroPlaceholder; }
    std::optional<ui::ImagePtr> placeHolderImageOfBannerView(LoopSlideView&, size_t) override { return placeholder; }
    void loopSlideViewDidScrollToIndex(LoopSlideView&, size_t index) override { pages.push_back(index); }
    void loopSlideViewDidSelectedAtIndex(LoopSlideView&, size_t index) override { taps.push_back(index); }

    std::vector<LoopSlideItem> items;
    // While empty, these answer the carousel with no placeholder.
    std::optional<ui::ImagePtr> zeroPlaceholder, placeholder;
    std::vector<size_t> pages, taps;
};

ui::ImagePtr picture(ui::Color c) { return ui::Image::solid(c, {375, 200}); }

// The carousel at the top of a page's header, as wide as the screen.
class CarouselTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        window = ui::Window::create();
        window->makeKeyAndVisible();
        carousel = LoopSlideView::initWithFrame({0, 0, 375, 200});
        carousel->setDatasource(banners);
        carousel->setDelegate(banners);
    }
    void TearDown() override {
        // The loader is set through a static call and outlives the carousel, so it is cleared here
        // before the next test can meet a lambda that refers to a finished test's locals.
        ui::ImageCache::setLoader(nullptr);
        carousel.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    // Sets the items and options before the layout pass that builds the slots from them. It
    // doesn't ask for a reload, so a test that changes the items of a carousel already laid out
    // has to do so itself.
    void show(size_t count, bool continuous, uint64_t interval = 0) {
        banners->items.clear();
        // The colour changes with the index, giving each item an image object of its own that the
        // slot checks can tell apart by pointer.
        for (size_t i = 0; i < count; ++i) banners->items.emplace_back(picture(ui::Color::hex(0x203040 + 0x301000 * i)));
        carousel->setContinuous(continuous);
        carousel->setAutoPlayTimeInterval(interval);
        window->addSubview(carousel);
        window->layoutIfNeeded();
    }
    // The carousel's one scroll view, which holds the slots, and its one page indicator.
    std::shared_ptr<ui::ScrollView> scroller() { return theOne<ui::ScrollView>(); }
    std::shared_ptr<QAVPageControl> indicatorOf() { return theOne<QAVPageControl>(); }
    template <class T>
    std::shared_ptr<T> theOne() {
        auto all = test::findAll<T>(carousel);
        // A fatal assertion can't be used in a function that returns a value, so a wrong count is
        // recorded as a failure and the line below avoids indexing an empty list.
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    ui::ScrollView& strip() { return *scroller(); }
    double offset() { return strip().contentOffset().x; }
    // Ends the deceleration as well as moving the strip, so that offsets are read once the swipe
    // has come to rest and any wrap has been made.
    void swipeTo(double x) {
        test::scrollTo(strip(), {x, 0});
        test::endDeceleration(strip());
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LoopSlideView> carousel;
    std::shared_ptr<Banners> banners = std::make_shared<Banners>();
};

TEST_F(CarouselTest, ContinuousStripWrapsBothWaysAndReportsEachChangeOnce) {
    show(3, true);
    // Three items and a copy at each end make five slots. Item i therefore rests at offset 375 *
    // (i + 1), and the first one at 375 and not at 0.
    ASSERT_EQ(carousel->slotCount(), 5u);
    EXPECT_EQ(strip().contentSize(), (ui::Size{375 * 5, 200}));
    EXPECT_EQ(offset(), 375);
    // Slot 0 holds the last item, slot 4 the first.
    auto slot = [&](int i) { return std::dynamic_pointer_cast<ui::ImageView>(strip().viewWithTag(LoopSlideView::kSlotTagBase + i)); };
    EXPECT_EQ(slot(0)->image(), std::get<ui::ImagePtr>(banners->items[2]));
    EXPECT_EQ(slot(4)->image(), std::get<ui::ImagePtr>(banners->items[0]));
    EXPECT_EQ(slot(2)->frame(), ui::Rect(750, 0, 375, 200));

    // Scroll view, gradient, indicator; dots styled with the bar pictures.
    const auto& subs = carousel->subviews();
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0], scroller());
    const auto gradient = findById<ui::ImageView>(carousel, "banner.shade");
    EXPECT_EQ(subs[1], gradient);
    EXPECT_EQ(subs[2], indicatorOf());
    EXPECT_EQ(gradient->frame(), ui::Rect(0, 100, 375, 100));
    EXPECT_EQ(gradient->image()->name(), "渐变");
    auto indicator = indicatorOf();
    // Centred across the 375 width and 20 above the bottom edge of the 200 high carousel.
    EXPECT_EQ(indicator->center(), (ui::Point{187.5, 180}));
    ASSERT_EQ(indicator->indicatorViews().size(), 3u);
    EXPECT_EQ(indicator->indicatorViews()[0]->image()->name(), "滚动条_50");
    EXPECT_EQ(indicator->indicatorViews()[1]->image()->name(), "滚动条_6");
    EXPECT_EQ(indicator->indicatorViews()[1]->frame(), ui::Rect(23, 2, 6, 9));

    swipeTo(375 * 3);  // to the last item
    // The strip goes from item 0 to item 2 in one swipe, and item 1, passed on the way, is
    // reported too.
    EXPECT_EQ(banners->pages, (std::vector<size_t>{1, 2}));
    swipeTo(375 * 4);  // on past it: the first item again
    EXPECT_EQ(offset(), 375);
    // Slot 0 is the copy of the last item, so the strip moves to the real one in slot 3, at 1125.
    // The report goes from 0 straight to 2, without the items between.
    swipeTo(0);  // back before the first: the last
    EXPECT_EQ(offset(), 375 * 3);
    EXPECT_EQ(banners->pages, (std::vector<size_t>{1, 2, 0, 2}));
    EXPECT_EQ(indicator->currentPage(), 2);
    EXPECT_EQ(indicator->indicatorViews()[2]->image()->name(), "滚动条_50");

    carousel->setCurrentPage(-4, false);  // clamped: the first item
    EXPECT_EQ(offset(), 375);
    ASSERT_TRUE(test::tap(scroller()));
    // Both calls end on the first item. The page list below gains one 0 for the two of them, since
    // the second changes nothing.
    carousel->setCurrentPage(99, true);  // the last slot, the copy of the first: the first item
    EXPECT_EQ(offset(), 375);
    EXPECT_EQ(banners->taps, (std::vector<size_t>{0}));
    EXPECT_EQ(banners->pages, (std::vector<size_t>{1, 2, 0, 2, 0}));
    test::finishAnimations();
}

// The owner hides the dots before the first layout; they stay hidden through a rebuild, and show
// again when asked.
TEST_F(CarouselTest, HiddenDotsStayHiddenThroughARebuild) {
    carousel->hiddenPageControl(true);
    show(3, true);
    EXPECT_TRUE(indicatorOf()->isHidden());
    carousel->reloadDataWithCompleteBlock(nullptr);
    // The reload takes effect in a layout pass, so without this line the check below would see the
    // dots from before the rebuild.
    window->layoutIfNeeded();
    EXPECT_TRUE(indicatorOf()->isHidden());
    carousel->hiddenPageControl(false);
    EXPECT_FALSE(indicatorOf()->isHidden());
}

TEST_F(CarouselTest, OneItemStaysOnPageZeroWithoutAutoPlay) {
    // An interval of 9 is set on purpose: a single item must still schedule no automatic switch.
    show(1, true, 9);
    EXPECT_EQ(carousel->slotCount(), 3u);
    EXPECT_EQ(offset(), 375);
    // Slots 0 and 2 both hold copies of the one item, so a swipe either way comes back to the
    // middle slot. The page stays 0 throughout and nothing is reported.
    swipeTo(750);
    EXPECT_EQ(offset(), 375);
    swipeTo(0);
    EXPECT_EQ(offset(), 375);
    EXPECT_EQ(indicatorOf()->currentPage(), 0);
    EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 0u);
    advance(30s);
    EXPECT_EQ(offset(), 375);
    EXPECT_TRUE(banners->pages.empty());
}

TEST_F(CarouselTest, TwoItemsSwitchEveryNineSecondsUntilRemoved) {
    // The second round reuses the carousel that the first one removed after its fifth switch, on
    // page 1. The same list of pages is expected again, so it has to start over from page 0.
    for (bool continuous : {false, true}) {
        banners->pages.clear();
        show(2, continuous, 9);
        EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 1u) << continuous;
        advance(8s);
        EXPECT_TRUE(banners->pages.empty());
        // Completes the first nine seconds. Together with the three waits that follow, this makes
        // four switches, which bring two items back to the first.
        advance(1s);
        advance(9s);
        advance(9s);
        advance(9s);
        EXPECT_EQ(banners->pages, (std::vector<size_t>{1, 0, 1, 0})) << continuous;
        EXPECT_EQ(offset(), continuous ? 375 : 0);
        EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 1u);

        // Every layout pass schedules a run; the first to fire leaves one.
        carousel->setNeedsLayout();
        window->layoutIfNeeded();
        carousel->setNeedsLayout();
        window->layoutIfNeeded();
        // One run was left from the last switch, and each of the two layout passes adds another.
        EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 3u);
        // All three runs fall due within this wait, yet the page list grows by just one, from four
        // to five. If the extra runs also switched, the banners would move several pages at a
        // time.
        advance(9s);
        EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 1u);
        EXPECT_EQ(banners->pages.size(), 5u);

        // Leaving the window's view tree drops the scheduled run at once, not when it next comes
        // due.
        carousel->removeFromSuperview();
        EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 0u);
        advance(30s);
        EXPECT_EQ(banners->pages.size(), 5u) << continuous;
    }
}

TEST_F(CarouselTest, EmptyListShowsOnlyItsPlaceholder) {
    banners->zeroPlaceholder = picture(ui::Color::gray());
    int rebuilds = 0;
    // Set before the first layout, so the block runs when that pass builds the strip, even with no
    // items.
    carousel->reloadDataWithCompleteBlock([&] { ++rebuilds; });
    show(0, true, 9);
    EXPECT_EQ(rebuilds, 1);
    ASSERT_EQ(strip().subviews().size(), 1u);
    auto only = std::dynamic_pointer_cast<ui::ImageView>(strip().subviews()[0]);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->frame(), ui::Rect(0, 0, 375, 200));
    EXPECT_EQ(only->image(), *banners->zeroPlaceholder);
    EXPECT_TRUE(indicatorOf()->indicatorViews().empty());
    EXPECT_FALSE(test::tap(scroller()));
    EXPECT_EQ(carousel->pendingAutoSwitchRuns(), 0u);

    // A reload rebuilds at the next layout pass, not at once, and runs the block again.
    banners->items.emplace_back(picture(ui::Color::white()));
    carousel->reloadDataWithCompleteBlock([&] { rebuilds += 10; });
    EXPECT_EQ(carousel->slotCount(), 0u);
    window->layoutIfNeeded();
    EXPECT_EQ(carousel->slotCount(), 3u);
    // The count is 1 + 10: the new block ran once, and the earlier one did not run again.
    EXPECT_EQ(rebuilds, 11);
}

TEST_F(CarouselTest, OnlyWebAddressesLoad) {
    std::vector<std::string> asked;
    // Notes each address and never completes, so a picture that has to be loaded keeps its
    // placeholder for the whole test.
    ui::ImageCache::setLoader(
        [&](const std::string& url, ui::ImageCache::LoaderCompletion, ui::ImageCache::Progress) { asked.push_back(url); });
    const std::string a = "http://127.0.0.1:9/pic/banner/b1.png", b = "file:///etc/hostname",
                      c = "https://127.0.0.1:9/pic/banner/b3.png";
    auto cached = picture(ui::Color::red());
    // Has to come before the layout pass, which looks the picture up as it fills the slots.
    ASSERT_TRUE(ui::ImageCache::shared()->storeImageData(c, cached->pngData()));
    banners->placeholder = picture(ui::Color::lightGray());
    banners->items = {a, b, c};
    carousel->setContinuous(true);
    window->addSubview(carousel);
    window->layoutIfNeeded();

    auto slot = [&](int i) { return std::dynamic_pointer_cast<ui::ImageView>(strip().viewWithTag(LoopSlideView::kSlotTagBase + i)); };
    EXPECT_NE(slot(0)->image(), *banners->placeholder);  // c from the cache at once
    // The cache was given PNG data and not the image object, so the sizes are compared and not the
    // pointers.
    EXPECT_EQ(slot(0)->image()->pixelWidth(), cached->pixelWidth());
    EXPECT_EQ(slot(1)->image(), *banners->placeholder);  // a loading
    EXPECT_EQ(slot(2)->image(), nullptr);                // b: not a web address
    runUntilIdle();
    // The strip runs c, a, b, c, a. Although a fills two slots it is asked for once, while b and
    // the cached c are never asked for.
    EXPECT_EQ(asked, (std::vector<std::string>{a}));
}

TEST(PageControlTest, RebuildsDotsAndColoursThemOnlyForTheCurrentPage) {
    auto rgb = [](int r, int g, int b, double a = 1) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0, a); };
    auto control = std::make_shared<QAVPageControl>(ui::Rect{0, 0, 200, 30});
    int styled = 0;
    control->setPageIndicatorTintStyle([&](ui::ImageView&) { ++styled; });
    control->setNumberOfPages(3);
    EXPECT_EQ(styled, 2);  // the two other dots; page 0 has no style
    auto container = findById(control, "pageDots.box");
    ASSERT_TRUE(container);
    // The box holds 10 of padding at each end, three dots of 4 and two gaps of 6, so 44 in all. It
    // is centred in the 200 by 30 control, and the third dot starts at 10 + 2 * (4 + 6) = 30.
    EXPECT_EQ(container->frame(), ui::Rect(100 - 22, 10, 44, 10));
    EXPECT_EQ(container->backgroundColor(), rgb(255, 67, 98, 0.6));
    ASSERT_EQ(control->indicatorViews().size(), 3u);
    EXPECT_EQ(control->indicatorViews()[2]->frame(), ui::Rect(30, 3, 4, 4));
    for (auto& dot : control->indicatorViews()) EXPECT_EQ(dot->backgroundColor(), ui::Color::clear());

    control->setCurrentPage(1);
    EXPECT_EQ(control->indicatorViews()[1]->backgroundColor(), rgb(248, 234, 109));
    EXPECT_EQ(control->indicatorViews()[0]->backgroundColor(), rgb(238, 111, 126));
    // The change of page styles the two dots that aren't current once more, adding 2 to the
    // earlier 2.
    EXPECT_EQ(styled, 4);

    control->setContainerBackgroundColor(ui::Color::black());
    // A new background colours the existing box in place, while a new distance below replaces the
    // box and has to carry the colour over.
    EXPECT_EQ(findById(control, "pageDots.box"), container);
    EXPECT_EQ(container->backgroundColor(), ui::Color::black());
    control->setIndicatorDistance(2);
    EXPECT_NE(findById(control, "pageDots.box"), container);
    // Each dot takes 4 + 2 = 6, the padding adds 20, and the gap after the last dot is taken off
    // again, giving 36.
    EXPECT_EQ(findById(control, "pageDots.box")->frame().width(), 6 * 3 + 20 - 2);
    EXPECT_EQ(findById(control, "pageDots.box")->backgroundColor(), ui::Color::black());

    control->setNumberOfPages(0);
    EXPECT_TRUE(control->subviews().empty());
    EXPECT_TRUE(control->indicatorViews().empty());
}

}  // namespace
}  // namespace zarv
