/*
 * Checks the bar drawn at the top of a page: its layout and two styles, icon recolouring, right
 * button, counted spinner, sliding, unread badge and the routing of taps. Each test starts with a
 * fresh dark bar owned by a page that answers taps; pages that answer nothing, or are gone, are
 * made where needed. The unread reloader and the system version are shared by the whole process,
 * so tests that change them also have to put them back or reset them.
 */
#include <gtest/gtest.h>

#include "Category/ColorHex.h"
#include "UIDriver.h"
#include "Core/HeadNavigationDelegate.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVReadHintView.h"
#include "ZarvTest.h"
#include "foundation/Device.h"
#include "foundation/LogCapture.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::ZarvTest;
using namespace std::chrono_literals;

// Does not implement HeadNavigationDelegate, which sends the bar down its fallback path.
class PlainPage : public ui::ViewController {};

class AnsweringPage : public ui::ViewController, public HeadNavigationDelegate {
public:
    void btnRight() override { ++rights; }
    void btnHead() override { ++heads; }
    int rights = 0, heads = 0;
};

class HeadNavigationViewTest : public ZarvTest {
protected:
    // Declared before the bar because members are initialised in order and the bar's initialiser
    // takes the page.
    std::shared_ptr<AnsweringPage> page = std::make_shared<AnsweringPage>();
    std::shared_ptr<HeadNavigationView> bar = HeadNavigationView::initWithDelegate(page, "标题", 0);
};

TEST_F(HeadNavigationViewTest, BuildsTheDarkBarAndSwitchesStyles) {
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 375, 65));
    EXPECT_EQ(bar->headBtnLeft()->frame(), ui::Rect(0, 21, 40, 44));
    EXPECT_EQ(bar->headBtnLeft()->currentImage()->name(), "导航返回icon");
    EXPECT_EQ(bar->titleLab()->frame(), ui::Rect(80, 29, 215, 25));
    EXPECT_EQ(bar->titleLab()->text(), "标题");
    // The spinner fills x 50 to 80 and ends where the title begins; the title keeps 80 free on
    // both sides (375 - 2 * 80 = 215).
    EXPECT_EQ(bar->indecateView()->frame(), ui::Rect(50, 29, 30, 25));
    EXPECT_TRUE(bar->indecateView()->isHidden());
    // The hairline is the last half point of the bar: 64.5 + 0.5 = 65.
    EXPECT_EQ(bar->lineView()->frame(), ui::Rect(0, 64.5, 375, 0.5));
    EXPECT_DOUBLE_EQ(bar->makeView()->alpha(), 0);
    EXPECT_TRUE(bar->headBtnRight()->isHidden());

    EXPECT_EQ(bar->backgroundColor(), ui::Color::black().withAlpha(0.8));
    EXPECT_EQ(bar->titleLab()->textColor(), ui::Color::white());
    EXPECT_EQ(bar->lineView()->backgroundColor(), ui::Color::clear());

    bar->changeStyle(kHeadNavigationStyleLight);
    EXPECT_EQ(bar->myStyle(), 1);
    EXPECT_EQ(bar->backgroundColor(), rgb(246, 246, 246));
    EXPECT_EQ(bar->titleLab()->textColor(), rgb(71, 71, 71));
    EXPECT_EQ(bar->lineView()->backgroundColor(), rgb(153, 153, 153));
    EXPECT_EQ(bar->headBtnLeft()->titleColorForState(ui::Normal), rgb(70, 70, 70));
    EXPECT_EQ(bar->makeView()->backgroundColor(), rgb(246, 246, 246));

    bar->changeStyle(0);  // the hairline stays as the light style left it
    EXPECT_EQ(bar->lineView()->backgroundColor(), rgb(153, 153, 153));
    EXPECT_EQ(bar->backgroundColor(), ui::Color::black().withAlpha(0.8));
}

TEST_F(HeadNavigationViewTest, IconsThatWouldVanishOnTheBarTakeItsButtonColour) {
    // Gives the colour of the first fully opaque pixel, so half-transparent edge pixels cannot
    // blur the comparison. Pixels are four bytes with alpha last; an image without an opaque pixel
    // gives clear.
    auto ink = [](const ui::ImagePtr& image) {
        const auto& px = image->rgba();
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i + 3] == 255) return rgb(px[i], px[i + 1], px[i + 2]);
        return ui::Color::clear();
    };
    // The bundle's back arrow is white: as it is on the dark bar, dark on the light one.
    auto back = bar->headBtnLeft();
    EXPECT_EQ(ink(back->currentImage()), ui::Color::white());
    bar->changeStyle(kHeadNavigationStyleLight);
    EXPECT_EQ(ink(back->currentImage()), rgb(70, 70, 70));
    EXPECT_EQ(back->currentImage()->name(), "导航返回icon");
    // The highlighted image has to be adapted too, or the arrow would turn white on the light bar
    // while pressed.
    EXPECT_EQ(ink(back->imageForState(ui::Highlighted)), rgb(70, 70, 70));
    bar->changeStyle(0);
    EXPECT_EQ(ink(back->currentImage()), ui::Color::white());

    auto glyph = [](ui::Color c) {
        auto image = std::make_shared<ui::Image>(40, 40, 2.0);
        image->fill(c, {4, 4, 12, 12});
        return image;
    };
    auto twoColours = glyph(ui::Color::black());
    // Orange covers the left half and black stays on the right. The scan meets orange first, so a
    // picture wrongly painted over in white would be noticed.
    twoColours->fill(rgb(237, 78, 23), {4, 4, 6, 12});
    struct Case {
        ui::ImagePtr picture;
        HeadNavigationStyle style;
        ui::Color shown;
    } cases[] = {
        {glyph(ui::Color::black()), 0, ui::Color::white()},            // a dark icon on the dark bar
        {glyph(rgb(153, 153, 153)), 1, rgb(70, 70, 70)},              // light grey on the light bar
        {glyph(rgb(237, 78, 23)), 1, rgb(237, 78, 23)},               // the orange reads on both
        {glyph(rgb(237, 78, 23)), 0, rgb(237, 78, 23)},
        {glyph(ui::Color::white()), 0, ui::Color::white()},
        {twoColours, 0, rgb(237, 78, 23)},                           // a picture, not a glyph: as it is
    };
    for (auto& c : cases) {
        bar->changeStyle(c.style);
        // The style is set before the picture here, so this covers adapting at the moment the
        // picture is given; the switches below cover adapting a picture already in place.
        bar->setupRightImage(c.picture);
        EXPECT_EQ(ink(bar->headBtnRight()->currentImage()), c.shown) << c.style;
        // A style change later adapts it again.
        bar->changeStyle(c.style == 0 ? kHeadNavigationStyleLight : 0);
        bar->changeStyle(c.style);
        EXPECT_EQ(ink(bar->headBtnRight()->currentImage()), c.shown) << c.style;
    }
}

TEST_F(HeadNavigationViewTest, RightButtonTextImageAndPill) {
    // An empty text leaves the button hidden instead of showing an empty one.
    bar->setupRightStr("");
    EXPECT_TRUE(bar->headBtnRight()->isHidden());
    bar->setupRightStr("发布");
    EXPECT_FALSE(bar->headBtnRight()->isHidden());
    EXPECT_EQ(bar->headBtnRight()->superview(), bar);
    ui::Rect f = bar->headBtnRight()->frame();
    // The button keeps its right edge at 367 and grows to the left with its text.
    EXPECT_DOUBLE_EQ(f.maxX(), 375 - 8);
    EXPECT_EQ(f.y(), 21);
    // The measured text width is brought to whole points, so the button's left edge also falls on
    // a whole point.
    EXPECT_EQ(f.width(), std::floor(f.width()));

    bar->setupRightEnabled(false);
    EXPECT_TRUE(bar->rightEnabled());
    // As a pill the button keeps its width and right edge; only its top and height change, to 27
    // and 25.
    EXPECT_EQ(bar->headBtnRight()->frame(), ui::Rect(375 - 8 - f.width(), 27, f.width(), 25));
    // Applying the style again must not bring back the white title while the button is disabled;
    // white returns only with setupRightEnabled(true).
    bar->changeStyle(0);
    EXPECT_EQ(bar->headBtnRight()->titleColorForState(ui::Normal), rgb(153, 153, 153));
    bar->setupRightEnabled(true);
    EXPECT_EQ(bar->headBtnRight()->titleColorForState(ui::Normal), ui::Color::white());
    EXPECT_EQ(bar->headBtnRight()->backgroundColor(), rgb(23, 23, 23));
}

TEST_F(HeadNavigationViewTest, TitleAndSpinner) {
    bar->setupLeftStr("返回上一页");  // wider than 30 points
    // The back button now reaches past x = 50, where the spinner starts, so the two would overlap.
    EXPECT_GT(bar->headBtnLeft()->frame().maxX(), 50);
    EXPECT_EQ(bar->headBtnLeft()->currentImage(), nullptr);
    bar->showActivityIndicatorView();
    // A changed title is what hides the spinner here. Showing it does not look at the back button,
    // as the next show with the same wide button leaves it visible.
    bar->setTitle("新标题");
    EXPECT_TRUE(bar->indecateView()->isHidden());  // under the wide back button
    // Balances the show above, so the counting below starts from zero.
    bar->hiddenActivityIndicatorView();

    // The same title again changes nothing, even after the spinner came back.
    bar->showActivityIndicatorView();
    EXPECT_FALSE(bar->indecateView()->isHidden());
    bar->setTitle("新标题");
    EXPECT_FALSE(bar->indecateView()->isHidden());
    bar->hiddenActivityIndicatorView();

    // Counting: two shows and one hide keep it running; the second hide stops it.
    bar->showActivityIndicatorView();
    bar->showActivityIndicatorView();
    bar->hiddenActivityIndicatorView();
    EXPECT_TRUE(bar->indecateView()->isAnimating());
    bar->hiddenActivityIndicatorView();
    EXPECT_FALSE(bar->indecateView()->isAnimating());
    EXPECT_TRUE(bar->indecateView()->isHidden());

    // A hide without a show does nothing: the next show shows.
    bar->hiddenActivityIndicatorView();
    // The count stops at 0. Were it to fall to -1, the next show would only bring it back to 0 and
    // the spinner would stay off.
    EXPECT_EQ(bar->activityReturnCount(), 0);
    bar->showActivityIndicatorView();
    EXPECT_TRUE(bar->indecateView()->isAnimating());
    EXPECT_FALSE(bar->indecateView()->isHidden());
}

TEST_F(HeadNavigationViewTest, SlidesAwayOnceAndBack) {
    int calls = 0;
    bar->setupHiddenSelfAndAnimateDo([&] { ++calls; });
    bar->setupHiddenSelfAndAnimateDo([&] { ++calls; });
    // The second hide finds the bar already away, so its block is dropped, not run or kept for
    // later.
    EXPECT_EQ(calls, 1);
    // The 65-point bar moves up by 45 and leaves its lowest 20 points on screen.
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), 20);
    EXPECT_DOUBLE_EQ(bar->makeView()->alpha(), 1);
    // The frame is in the bar's own coordinates: y 45 in a bar standing at -45 is the top of the
    // screen, so the cover fills the visible strip.
    EXPECT_EQ(bar->makeView()->frame(), ui::Rect(0, 45, 375, 20));
    // A null block is accepted; the slide itself still happens.
    bar->setupShowSelfAndAnimateDo(nullptr);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), 65);
    EXPECT_DOUBLE_EQ(bar->makeView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(bar->makeView()->frame().height(), 0);
    bar->setupShowSelfAndAnimateDo([&] { ++calls; });
    // The bar was already shown, so this block did not run and the count is still the one from the
    // first hide.
    EXPECT_EQ(calls, 1);
}

TEST_F(HeadNavigationViewTest, OldSystemsGetTheLowBarThatNeverSlides) {
    // The version belongs to the process, so it is put back as soon as the bar is made. The bar
    // keeps its low shape and refuses to slide even after that.
    std::string version = fnd::Device::systemVersion();
    fnd::Device::setSystemVersion("6.1.3");
    auto low = HeadNavigationView::initWithDelegate(page, "", 0);
    fnd::Device::setSystemVersion(version);
    // 20 points lower than the usual 65.
    EXPECT_DOUBLE_EQ(low->frame().height(), 45);
    bool ran = false;
    low->setupHiddenSelfAndAnimateDo([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_DOUBLE_EQ(low->frame().y(), 0);
}

// The reloader the message centre installs goes with the process state, as the centre does: a bar
// of a later run must not call back into a centre of an earlier one.
TEST_F(HeadNavigationViewTest, TheUnreadReloaderGoesWithTheProcessState) {
    int reloads = 0;
    HeadNavigationView::setUnreadCountReloader([&] { ++reloads; });
    // Comes between installing the reloader and setting up the badge, the step that would call it.
    fnd::ProcessState::reset();
    HeadNavigationView::initWithDelegate(page, "", 0)->setupHintView();
    EXPECT_EQ(reloads, 0);
}

TEST_F(HeadNavigationViewTest, BadgeFollowsTheUnreadTotal) {
    int reloads = 0;
    HeadNavigationView::setUnreadCountReloader([&] { ++reloads; });
    bar->setupHintView();
    // Held by the test as well, so the badge can still be read after the bar is gone.
    auto badge = bar->hintView();
    bar->setupHintView();
    // The reloader holds a reference to the local counter and outlives this test unless it is
    // cleared.
    HeadNavigationView::setUnreadCountReloader(nullptr);
    ASSERT_TRUE(badge);
    EXPECT_EQ(bar->hintView(), badge);
    // The second setup keeps the first badge and asks for no second reload.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(badge->frame(), ui::Rect(350, 25, 10, 10));
    EXPECT_TRUE(badge->isShine());

    auto& center = fnd::NotificationCenter::defaultCenter();
    // Totals over 99 are shown as "99+"; the next post shows that a number sent as text is read
    // too.
    center.post(kMessagePageUnReadCountChange, fnd::Value::dict({{"unReadCount", 150}}));
    EXPECT_EQ(badge->numberLab()->text(), "99+");
    center.post(kMessagePageUnReadCountChange, fnd::Value::dict({{"unReadCount", "7"}}));
    EXPECT_EQ(badge->numberInt(), 7);
    center.post(kMessagePageUnReadCountChange);  // no object: unchanged
    EXPECT_EQ(badge->numberInt(), 7);

    bar.reset();  // the bar stops observing when it goes
    center.post(kMessagePageUnReadCountChange, fnd::Value::dict({{"unReadCount", 3}}));
    EXPECT_EQ(badge->numberInt(), 7);
}

// The bar handed to another page tells that page of its taps, and no longer the first.
TEST_F(HeadNavigationViewTest, TapsGoToThePageTheBarIsGivenTo) {
    auto other = std::make_shared<AnsweringPage>();
    bar->setSelfDelegate(other);
    EXPECT_EQ(bar->selfDelegate(), other);
    // The right button starts hidden, as it has been given neither text nor picture.
    bar->headBtnRight()->setHidden(false);
    ASSERT_TRUE(test::tap(bar->headBtnRight()));
    EXPECT_EQ(other->rights, 1);
    EXPECT_EQ(page->rights, 0);
}

TEST_F(HeadNavigationViewTest, TapsReachThePageOrFallBack) {
    bar->headBtnRight()->setHidden(false);
    ASSERT_TRUE(test::tap(bar->headBtnRight()));
    test::doubleTap(bar->titleLab());
    EXPECT_EQ(page->rights, 1);
    EXPECT_EQ(page->heads, 1);

    // A page that answers nothing: back pops it, the others are only logged.
    auto root = std::make_shared<PlainPage>();
    // Pushed above a root page so that back has something to pop: two controllers become one.
    auto plain = std::make_shared<PlainPage>();
    auto nav = std::make_shared<ui::NavigationController>(root);
    nav->setNavigationBarHidden(true);
    auto window = ui::Window::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(plain, false);
    test::finishAnimations();
    auto plainBar = HeadNavigationView::initWithDelegate(plain, "", 0);
    plain->view()->addSubview(plainBar);

    // Capturing starts only now, so messages from building the window and the bar are not
    // searched.
    fnd::LogCapture log;
    plainBar->headBtnRight()->setHidden(false);
    ASSERT_TRUE(test::tap(plainBar->headBtnRight()));
    ASSERT_TRUE(test::doubleTap(plainBar->titleLab()));
    // The log names both the unanswered call and the class of the page, so the entry tells where a
    // handler is lacking.
    EXPECT_TRUE(log.contains("btnRight"));
    EXPECT_TRUE(log.contains("PlainPage"));
    EXPECT_TRUE(log.contains("btnHead"));
    EXPECT_TRUE(test::tap(plainBar->headBtnLeft()));
    test::finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A page that went away: taps do nothing.
    auto orphan = HeadNavigationView::initWithDelegate(std::make_shared<PlainPage>(), "", 0);
    fnd::LogCapture quiet;
    // Only the temporary in the call above owned the page, and the bar does not keep it alive.
    // With no page left nothing is even logged, unlike with a living page that does not answer.
    orphan->btnRight();
    EXPECT_TRUE(quiet.messages().empty());
}

}  // namespace
}  // namespace zarv
