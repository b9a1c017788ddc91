/*
 * Drives view controllers through navigation, modal presentation and tab switches in a test
 * window, and checks the order of their appearance callbacks. Pages append to one log owned by the
 * fixture, and comparing it whole catches missing, repeated and misplaced callbacks alike. Time
 * moves when a test advances the clock: an animated change logs its "will" callbacks at once and
 * its "did" callbacks when the transition ends, so tests look at the log on both sides of an
 * advance. Other tests hold weak pointers to show that ended or abandoned transitions release
 * their pages.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace ui;

// Records its life cycle into a shared log.
class Page : public ViewController {
public:
    Page(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_->push_back(name_ + ".viewDidLoad"); }
    // The animated flag is left out of the log, so animated and immediate changes can be compared
    // in the same form.
    void viewWillAppear(bool) override { log_->push_back(name_ + ".viewWillAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".viewDidAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".viewWillDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".viewDidDisappear"); }

private:
    std::string name_;
    // Not owned. It points into the fixture, which must outlive the page.
    std::vector<std::string>* log_;
};

class ViewControllerTest : public ZarvTest {
protected:
    std::shared_ptr<Page> page(const std::string& name) { return std::make_shared<Page>(name, &log); }
    // Puts root on screen in a new window. The log is cleared last, dropping the first appearance,
    // so a test sees just what its own steps cause. A test that wants those first entries has to
    // build the window itself.
    std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root) {
        window = Window::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log.clear();
        return window;
    }
    // The window keeps its root controller alive, so it has to go before the base class finishes
    // the test; otherwise the check for surviving controllers would report pages that are merely
    // still on screen.
    void TearDown() override {
        window.reset();
        ZarvTest::TearDown();
    }
    std::vector<std::string> log;
    std::shared_ptr<Window> window;
};

using Log = std::vector<std::string>;

TEST_F(ViewControllerTest, ViewLoadsOnFirstAccessAndLinksItsController) {
    auto a = page("A");
    EXPECT_FALSE(a->isViewLoaded());
    auto v = a->view();
    EXPECT_EQ(log, (Log{"A.viewDidLoad"}));
    EXPECT_EQ(a->view(), v);
    // Without a window the view already has a full-screen frame.
    EXPECT_EQ(v->frame(), (Rect{0, 0, 375, 667}));
    auto child = std::make_shared<View>();
    v->addSubview(child);
    // The child was never given a controller; it finds one through its superview.
    EXPECT_EQ(child->owningViewController(), a);
}

TEST_F(ViewControllerTest, PushAndPopRunTheLifeCycleInOrder) {
    auto a = page("A");
    auto nav = std::make_shared<NavigationController>(a);
    show(nav);
    auto b = page("B");
    nav->pushViewController(b, true);
    // The new page's view loads before the old page hears that it will disappear. Both "will"
    // callbacks have run by the time the push returns.
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    log.clear();
    // Nothing may finish at 340 ms, and everything must have by 360 ms. The pop below is over
    // after exactly 350 ms, which places the end between 340 and 350.
    advance(340ms);
    EXPECT_TRUE(log.empty());
    advance(20ms);
    EXPECT_EQ(log, (Log{"A.viewDidDisappear", "B.viewDidAppear"}));
    // A covered page stays in the stack, but its view leaves the window.
    EXPECT_FALSE(a->view()->superview());
    EXPECT_TRUE(b->view()->window());

    log.clear();
    // The popped page is returned at once, while its animation is still to run.
    auto popped = nav->popViewController(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(log, (Log{"B.viewWillDisappear", "A.viewWillAppear"}));
    advance(350ms);
    EXPECT_EQ(log, (Log{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_FALSE(b->parentViewController());
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // Without animation it all happens at once; popToRoot skips the pages in between.
    log.clear();
    auto c = page("C"), d = page("D");
    nav->pushViewController(c, false);
    nav->pushViewController(d, false);
    log.clear();
    auto gone = nav->popToRootViewController(false);
    // C and D both leave the stack, but C was already covered by D and so logs nothing.
    EXPECT_EQ(gone.size(), 2u);
    EXPECT_EQ(log, (Log{"D.viewWillDisappear", "A.viewWillAppear", "D.viewDidDisappear", "A.viewDidAppear"}));
}

TEST_F(ViewControllerTest, BackSwipeCancelledKeepsThePage) {
    auto a = page("A");
    auto nav = std::make_shared<NavigationController>(a);
    show(nav);
    auto b = page("B");
    nav->pushViewController(b, false);
    log.clear();
    // The second argument says whether the swipe goes through; false lets go early and cancels the
    // pop.
    ASSERT_TRUE(edgePan(window, false));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), b);
    // The swipe starts out as a real pop, so the "will" callbacks go out first for the pop and
    // then again, reversed, for the cancellation. The "did" callbacks follow the final outcome,
    // leaving each page with a consistent last state.
    EXPECT_EQ(log, (Log{"B.viewWillDisappear", "A.viewWillAppear", "A.viewWillDisappear", "B.viewWillAppear",
                        "A.viewDidDisappear", "B.viewDidAppear"}));
    log.clear();
    ASSERT_TRUE(edgePan(window, true));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(log.back(), "A.viewDidAppear");
    // With the gesture off the swipe does nothing.
    nav->pushViewController(b, false);
    nav->interactivePopGestureRecognizer()->setEnabled(false);
    // edgePan reports whether a gesture took the swipe.
    EXPECT_FALSE(edgePan(window, true));
}

// A custom animator that completes when told.
class ManualAnimator : public ViewControllerAnimatedTransitioning {
public:
    double transitionDuration(ViewControllerContextTransitioning&) override { return 0.5; }
    // Keeps the context and animates nothing, so the transition stays open until the test calls
    // completeTransition. A later transition overwrites the context, so a test that wants the
    // newest one must read it again.
    void animateTransition(const std::shared_ptr<ViewControllerContextTransitioning>& c) override { context = c; }
    std::shared_ptr<ViewControllerContextTransitioning> context;
};

class NavDelegate : public NavigationControllerDelegate {
public:
    std::shared_ptr<ManualAnimator> animator = std::make_shared<ManualAnimator>();
    std::vector<NavigationOperation> ops;
    // Hands out the same animator for pushes and pops alike, and notes which operation asked for
    // it.
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationOperation op, const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&) override {
        ops.push_back(op);
        return animator;
    }
};

TEST_F(ViewControllerTest, CustomTransitionEndsWhenTheAnimatorCompletes) {
    auto a = page("A");
    auto nav = std::make_shared<NavigationController>(a);
    auto delegate = std::make_shared<NavDelegate>();
    nav->setDelegate(delegate);
    show(nav);
    auto b = page("B");
    nav->pushViewController(b, true);
    ASSERT_TRUE(delegate->animator->context);
    auto ctx = delegate->animator->context;
    EXPECT_EQ(ctx->fromViewController(), a);
    EXPECT_EQ(ctx->toView(), b->view());
    // ManualAnimator never touches the views, so it is the navigation controller that places the
    // incoming view in the container.
    EXPECT_EQ(ctx->toView()->superview(), ctx->containerView());
    // Two seconds is well past the 0.5 the animator announced. The duration alone must not end a
    // custom transition.
    advance(2s);
    EXPECT_TRUE(nav->isTransitioning());
    ctx->completeTransition(true);
    EXPECT_FALSE(nav->isTransitioning());
    // Completion delivers the "did" callbacks directly, with no further advance of the clock.
    EXPECT_EQ(log.back(), "B.viewDidAppear");
    EXPECT_EQ(delegate->ops, (std::vector<NavigationOperation>{NavigationOperation::Push}));
}

// An animator may keep the context it was handed. Once the transition is over the context holds
// neither the pages nor the animator; a navigation controller that goes mid-transition lets go too.
TEST_F(ViewControllerTest, EndedCustomTransitionsKeepNoPage) {
    auto nav = std::make_shared<NavigationController>(page("A"));
    auto delegate = std::make_shared<NavDelegate>();
    nav->setDelegate(delegate);
    show(nav);
    auto b = page("B");
    std::weak_ptr<ViewController> weakB = b;
    nav->pushViewController(b, true);
    delegate->animator->context->completeTransition(true);
    // The pop starts a second custom transition and replaces the animator's context, which is why
    // ctx is read after it.
    nav->popViewController(true);
    // With the test's own reference gone, the running pop is what keeps B alive.
    b.reset();
    auto ctx = delegate->animator->context;
    EXPECT_FALSE(weakB.expired()) << "the pop is still running";
    ctx->completeTransition(true);
    EXPECT_TRUE(weakB.expired());
    // Both ctx and the animator still hold the context here, so its empty pages show that it let
    // go of them, not that it was destroyed.
    EXPECT_FALSE(ctx->fromViewController());
    EXPECT_FALSE(ctx->toViewController());

    auto c = page("C");
    std::weak_ptr<ViewController> weakC = c, weakNav = nav;
    nav->pushViewController(c, true);
    ASSERT_TRUE(nav->isTransitioning());
    c.reset();
    nav.reset();
    // The window holds the navigation controller as its root, so both references must go before it
    // can be destroyed with the push still open.
    window.reset();
    EXPECT_TRUE(weakNav.expired());
    EXPECT_TRUE(weakC.expired());
    // The push never completed, yet the context kept by the animator must not lead back to C.
    EXPECT_FALSE(delegate->animator->context->toViewController());
}

// The delegate's interaction controller outlives the back swipe it drove; a swipe that ends
// another way (a push on top finishes it at once) leaves the interaction idle, holding nothing.
TEST_F(ViewControllerTest, AnInteractionLetsGoOfItsTransitionHoweverItEnds) {
    class Interactive : public NavDelegate {
    public:
        // Owned by the delegate, so it survives the swipe and would keep the page alive if it
        // still referred to the transition.
        std::shared_ptr<PercentDrivenInteractiveTransition> interaction =
            std::make_shared<PercentDrivenInteractiveTransition>();
        std::shared_ptr<PercentDrivenInteractiveTransition> interactionControllerForAnimationController(
            NavigationController&, const std::shared_ptr<ViewControllerAnimatedTransitioning>&) override {
            return interaction;
        }
    };
    auto nav = std::make_shared<NavigationController>(page("A"));
    auto delegate = std::make_shared<Interactive>();
    nav->setDelegate(delegate);
    show(nav);
    auto b = page("B");
    std::weak_ptr<ViewController> weakB = b;
    nav->pushViewController(b, false);
    b.reset();
    ASSERT_TRUE(edgePan(window, true));
    // The swipe has been released but no time has passed, so the pop is still finishing.
    EXPECT_TRUE(delegate->interaction->isActive());
    // A push without animation has to settle the running pop first, which removes B for good.
    nav->pushViewController(page("C"), false);
    EXPECT_FALSE(delegate->interaction->isActive());
    EXPECT_TRUE(weakB.expired());
    advance(1s);  // the interaction's own end, had it been left pending, would come now
    // The two are A and C. The extra second neither brought B back nor removed C.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// The check every test ends with: a page kept by a cycle, or by a timer still pending on the run
// loop, is reported by its class name.
TEST_F(ViewControllerTest, APageKeptByACycleOrAPendingTimerFailsTheTest) {
    // The local name hides the fixture's page() helper, so the page is made directly.
    auto page = std::make_shared<Page>("L", &log);
    page->view()->userData = page;  // the page's own view holds the page
    std::weak_ptr<Page> leaked = page;
    page.reset();
    // This passes when the statement inside reports exactly one non-fatal failure containing the
    // text, so the expected report does not fail the test itself.
    EXPECT_NONFATAL_FAILURE(expectNoControllerAlive(), "still alive at the end of the test: Page");
    // The cycle must be broken here or the test's own final check would report the page. The
    // pointer from lock() keeps the page alive until the statement ends, so it is not destroyed
    // while its userData is being cleared.
    leaked.lock()->view()->userData.reset();
    EXPECT_TRUE(leaked.expired());

    page = std::make_shared<Page>("T", &log);
    leaked = page;
    // The closure's copy is what keeps the page. The clock is never advanced, so the timer stays
    // pending.
    auto timer = fnd::afterMain(std::chrono::seconds(60), [page] {});
    page.reset();
    EXPECT_NONFATAL_FAILURE(expectNoControllerAlive(), "still alive at the end of the test: Page");
    // Invalidating must drop the closure at once, even though the test still holds the timer.
    timer->invalidate();
    EXPECT_TRUE(leaked.expired());
}

TEST_F(ViewControllerTest, ModalPresentationWaitsForTheClock) {
    auto a = page("A");
    show(a);
    auto m = page("M");
    bool presented = false;
    a->presentViewController(m, true, [&] { presented = true; });
    EXPECT_EQ(log, (Log{"M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear"}));
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), a);
    advance(300ms);
    EXPECT_FALSE(presented);
    advance(50ms);
    EXPECT_TRUE(presented);
    // The order differs from a push: here the arriving page reports viewDidAppear before the
    // covered one reports viewDidDisappear.
    EXPECT_EQ(log, (Log{"M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear", "M.viewDidAppear", "A.viewDidDisappear"}));
    EXPECT_FALSE(a->view()->window());

    log.clear();
    bool dismissed = false;
    m->dismissViewController(false, [&] { dismissed = true; });
    // Even without animation the completion waits for the run loop, so code after the call runs
    // before it.
    EXPECT_FALSE(dismissed);
    runUntilIdle();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log, (Log{"M.viewWillDisappear", "A.viewWillAppear", "M.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_FALSE(m->presentingViewController());
    EXPECT_EQ(a->view()->window(), window);
    EXPECT_FALSE(m->view()->window());
}

TEST_F(ViewControllerTest, PresentingFromAPushedPageUsesTheNavigationController) {
    auto a = page("A");
    auto nav = std::make_shared<NavigationController>(a);
    show(nav);
    auto m = page("M");
    a->presentViewController(m, false);
    runUntilIdle();
    // The request made on A is taken over by the navigation controller that contains it, yet A
    // still reports M as its presented page.
    EXPECT_EQ(m->presentingViewController(), nav);
    EXPECT_EQ(a->presentedViewController(), m);
    // A second presentation while one is up is refused.
    auto other = page("O");
    a->presentViewController(other, false);
    // The refused page must not be left with a link to a presenter.
    EXPECT_FALSE(other->presentingViewController());
    // The page inside can dismiss its own presentation.
    a->dismissViewController(false);
    runUntilIdle();
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(ViewControllerTest, TabSelectionForwardsAppearance) {
    auto a = page("A");
    auto b = page("B");
    a->setTitle("首页");
    b->setTitle("我的");
    auto navB = std::make_shared<NavigationController>(b);
    // The tab shows the item of the controller it holds, here the navigation controller, so B's
    // own title is not enough.
    navB->tabBarItem().title = "我的";
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({a, navB});
    // Built by hand because show() would clear the first appearance checked below.
    window = Window::create();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // B is absent: a tab's page loads when it is first selected.
    EXPECT_EQ(log, (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
    log.clear();
    ASSERT_TRUE(tapText(window, "我的"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // Unlike in a push, B's view loads after A is told that it will disappear. The callbacks reach
    // B through its navigation controller.
    EXPECT_EQ(log, (Log{"A.viewWillDisappear", "B.viewDidLoad", "B.viewWillAppear", "A.viewDidDisappear", "B.viewDidAppear"}));
    EXPECT_EQ(b->tabBarController(), tabs);

    // A pushed page that hides the bottom bar hides it until it is popped.
    auto detail = page("Detail");
    detail->setHidesBottomBarWhenPushed(true);
    navB->pushViewController(detail, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // With the bar hidden, its titles cannot be tapped.
    EXPECT_FALSE(tapText(window, "我的"));
    navB->popViewController(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // Tapping the selected tab returns its navigation controller to the root.
    navB->pushViewController(page("Other"), false);
    EXPECT_TRUE(tapText(window, "我的"));
    finishAnimations();
    EXPECT_EQ(navB->topViewController(), b);
}

}  // namespace
}  // namespace zarv::test
