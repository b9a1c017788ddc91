/*
 * Drives the tab bars, the tab strip and the sliding mark inside a window, and checks their
 * geometry, selection, delegate calls and animations. A bar is built from its titles, framed,
 * added to the page and laid out before its frames are read, because button and underline sizes
 * come out of the layout. Animations left from an earlier step are finished before running ones
 * are counted, so the single one found belongs to the step under test.
 */
#include <gtest/gtest.h>

#include "Category/global.h"
#include "KitFixture.h"
#include "Widgets/MyOrderTopTabBar.h"
#include "Widgets/SecondPageTbar.h"
#include "Widgets/SlideTabMark.h"
#include "Widgets/TBarButton.h"
#include "Widgets/TabStrip.h"
#include "Widgets/TabButton.h"
#include "ui/Animation.h"
#include "render/Renderer.h"
#include "ui/Label.h"

namespace zarv::test {
namespace {

// Both overloads append to one list, so a test reads the choices in the order they were told,
// repeats included. The bar itself is not recorded.
class Chosen : public SecondPageTBarDelegate, public MyOrderTopTabBarDelegate {
public:
    std::vector<int64_t> indexes;
    void tabBar(SecondPageTbar&, int64_t index) override { indexes.push_back(index); }
    void tabBar(MyOrderTopTabBar&, int64_t index) override { indexes.push_back(index); }
};

class TopTabBarTest : public KitTest {
protected:
    std::shared_ptr<Chosen> chosen = std::make_shared<Chosen>();
    // The underline is subview 0, so title i sits at i + 1: index 2 reads subview 3. The order bar
    // is passed here too and has to keep that order. The result is null if the subview is no
    // ui::Button.
    std::shared_ptr<ui::Button> button(const SecondPageTbar& bar, size_t index) {
        return std::dynamic_pointer_cast<ui::Button>(bar.subviews().at(index + 1));
    }
};

TEST_F(TopTabBarTest, FirstTitleIsChosenBeforeAnyDelegateAndEveryChoiceIsTold) {
    auto bar = SecondPageTbar::initWithArray({"商品", "详情", "评价"});
    bar->setFrame({0, 65, 375, 44});
    bar->setDelegate(chosen);
    page->view()->addSubview(bar);
    window->layoutIfNeeded();

    EXPECT_EQ(bar->lastBtn(), button(*bar, 0));
    EXPECT_TRUE(button(*bar, 0)->isSelected());
    EXPECT_TRUE(chosen->indexes.empty());  // chosen before the delegate was set
    EXPECT_EQ(bar->subviews().front(), bar->bottomView());
    // 375 points shared by three titles give 125 each, so the buttons start at 0, 125 and 250.
    EXPECT_DOUBLE_EQ(bar->btnW(), 125);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(button(*bar, i)->frame(), (ui::Rect{125.0 * static_cast<double>(i), 0, 125, 44}));
        EXPECT_EQ(button(*bar, i)->tag(), static_cast<int64_t>(i));
        EXPECT_TRUE(std::dynamic_pointer_cast<TBarButton>(button(*bar, i)));
    }
    EXPECT_EQ(bar->bottomView()->frame(), (ui::Rect{0, 42, 125, 2}));

    finishAnimations();
    ASSERT_TRUE(tapText(window, "评价"));
    EXPECT_EQ(chosen->indexes, (std::vector<int64_t>{2}));
    // The frame holds its target, 2 × 125 = 250, while the animation is still running.
    EXPECT_EQ(bar->bottomView()->frame(), (ui::Rect{250, 42, 125, 2}));
    EXPECT_FALSE(button(*bar, 0)->isSelected());
    EXPECT_TRUE(button(*bar, 2)->isSelected());
    ASSERT_EQ(ui::Animation::runningCount(), 1u);
    EXPECT_DOUBLE_EQ(ui::Animation::running().front().duration, 0.25);

    // Again: the delegate hears it again; a later layout pass keeps the underline where it is.
    ASSERT_TRUE(tapText(window, "评价"));
    EXPECT_EQ(chosen->indexes, (std::vector<int64_t>{2, 2}));
    // Narrowing the bar to 300 makes each tab 100 wide, so the underline of index 2 belongs at
    // 200; a layout that forgot the choice would put it at 0.
    bar->setFrame({0, 65, 300, 44});
    window->layoutIfNeeded();
    EXPECT_EQ(bar->bottomView()->frame(), (ui::Rect{200, 42, 100, 2}));
    finishAnimations();
}

TEST_F(TopTabBarTest, ABarWithoutTitlesIsNotLaidOut) {
    auto bar = SecondPageTbar::tabbar();
    bar->setFrame({0, 0, 375, 44});
    page->view()->addSubview(bar);
    window->layoutIfNeeded();
    // The one subview is the underline, which exists before any title does.
    EXPECT_EQ(bar->subviews().size(), 1u);
    EXPECT_DOUBLE_EQ(bar->btnW(), 0);
    EXPECT_FALSE(bar->lastBtn());
    // The first title added later is chosen at once.
    bar->AddTarBarBtn("商品");
    window->layoutIfNeeded();
    EXPECT_EQ(bar->lastBtn(), button(*bar, 0));
    // A single title takes the whole width, and its underline with it.
    EXPECT_EQ(bar->bottomView()->frame(), (ui::Rect{0, 42, 375, 2}));
}

TEST_F(TopTabBarTest, OrderBarHasItsOwnColoursUnderlineButtonsAndPace) {
    auto bar = MyOrderTopTabBar::initWithArray({"全部", "待付款", "待收货"});
    bar->setFrame({0, 0, 375, 40});
    bar->setDelegate(chosen);
    page->view()->addSubview(bar);
    window->layoutIfNeeded();
    const double u = global::pxTopt(6);
    EXPECT_DOUBLE_EQ(u, 3);
    // The underline rests on the bottom edge: 40 - 3 = 37.
    EXPECT_EQ(bar->bottomView()->frame(), (ui::Rect{0, 40 - u, 125, u}));
    EXPECT_EQ(bar->bottomView()->backgroundColor(), ui::Color::rgba(0, 162 / 255.0, 154 / 255.0));
    auto second = button(*bar, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<TabButton>(second));
    EXPECT_EQ(second->titleColorForState(ui::Selected), ui::Color::rgba(0, 162 / 255.0, 154 / 255.0));
    EXPECT_EQ(second->titleColorForState(ui::Normal), ui::Color::rgba(33 / 255.0, 33 / 255.0, 33 / 255.0));
    EXPECT_DOUBLE_EQ(second->titleLabel()->font().pointSize(), 15);
    // This button refuses the highlighted state: it is asked for and still reads false.
    second->setHighlighted(true);
    EXPECT_FALSE(second->isHighlighted());

    finishAnimations();
    ASSERT_TRUE(tap(second));
    EXPECT_EQ(chosen->indexes, (std::vector<int64_t>{1}));
    EXPECT_EQ(bar->bottomView()->frame(), (ui::Rect{125, 40 - u, 125, u}));
    ASSERT_EQ(ui::Animation::runningCount(), 1u);
    EXPECT_DOUBLE_EQ(ui::Animation::running().front().duration, 0.5);
    finishAnimations();
}

// The chosen tab is underlined once, whether its bar is as wide as the tab (the screening results,
// a user's page) or narrower (the item page): down the middle of the tab, below its title, one
// dark run only.
TEST_F(TopTabBarTest, TheChosenTabIsUnderlinedOnce) {
    // 187.5 is the full width of a tab, half of 375; 60 leaves room on both sides. Either bar is
    // centred near x 93.75, so the same pixel column crosses both.
    for (const double barWidth : {187.5, 60.0}) {
        SCOPED_TRACE(barWidth);
        // The strip starts at y 100 and the mark 44 below that, so rows 140 to 159 take in the end
        // of the title area, the mark and what lies under it. The white ground keeps everything
        // but the mark light.
        auto strip = std::make_shared<ui::View>(ui::Rect{0, 100, 375, 60});
        strip->setBackgroundColor(ui::Color::white());
        page->view()->addSubview(strip);
        TabStrip tabs;
        tabs.build(*strip,
                   {.height = 44, .titleSize = 15, .markWidth = 187.5, .markHeight = 5, .markTop = 44,
                    .drawMark = TabStrip::underline(barWidth)},
                   {{"晒物 · 9", ""}, {"回帖 · 45", ""}}, [](int64_t) {});
        tabs.mark();
        window->layoutIfNeeded();
        auto shot = render::Renderer(1).renderWindow(*window);
        ASSERT_TRUE(shot);
        int runs = 0;
        bool dark = false;
        for (int y = 140; y < 160; ++y) {
            const auto p = shot->pixel(94, y);
            const bool now = p.r + p.g + p.b < 3 * 100;
            // Counts steps from light to dark: light, dark, dark, light is one run, however thick
            // the bar. A second line lower down would make two, a missing one none.
            runs += now && !dark;
            dark = now;
        }
        EXPECT_EQ(runs, 1);
        // The next width is drawn at the same place, so this strip has to go first.
        strip->removeFromSuperview();
    }
}

TEST_F(TopTabBarTest, TabMarkSlidesSidewaysOnTheTabSpring) {
    auto mark = std::make_shared<ui::View>(ui::Rect{0, 44, 187.5, 5});
    page->view()->addSubview(mark);
    slideTabMark(*mark, 187.5);
    // Only x moves; the mark is in place at once and the spring runs its course on the clock.
    EXPECT_EQ(mark->frame(), (ui::Rect{187.5, 44, 187.5, 5}));
    ASSERT_EQ(ui::Animation::runningCount(), 1u);
    const auto spring = ui::Animation::running().front();
    EXPECT_EQ(spring.kind, "spring");
    EXPECT_DOUBLE_EQ(spring.duration, 0.4);
    EXPECT_DOUBLE_EQ(spring.damping, 0.6);
    EXPECT_DOUBLE_EQ(spring.velocity, 0.6);
    EXPECT_EQ(spring.options, ui::AnimationOptionCurveEaseIn);
    finishAnimations();
    // Back to the left tab.
    slideTabMark(*mark, 0);
    // The argument is the x to slide to, not a distance: 0 brings the mark back from 187.5.
    EXPECT_EQ(mark->frame(), (ui::Rect{0, 44, 187.5, 5}));
    finishAnimations();
}

}  // namespace
}  // namespace zarv::test
