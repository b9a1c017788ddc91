/*
 * Keeps a stack of pages and shows the top one's view in a container below the bar. Pushes, pops,
 * replaced stacks and back swipes change the stack first, then pass through transition(), which
 * sends the appearance calls and places the views. The end comes at once, from a timer, or from a
 * custom animator or interaction, and finishTransition() settles views and parents or puts the old
 * stack back. One transition runs at a time, held in transition_. The controller must be owned by
 * a shared_ptr, as shared_from_this() is used throughout.
 */
#include "ui/NavigationController.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"

namespace ui {

// One push or pop in flight; it is also the context a custom animator completes.
class NavigationController::Transition : public ViewControllerContextTransitioning {
public:
    // Weak, because the controller owns the running transition; a strong pointer would tie the two
    // in a cycle.
    std::weak_ptr<NavigationController> nav;
    std::shared_ptr<ViewController> from, to;
    NavigationOperation op = NavigationOperation::None;
    bool animated = false;
    bool interactive = false;
    bool cancelled = false;
    bool done = false;
    // Pages leaving the stack; they stay child controllers until the transition completes.
    std::vector<std::shared_ptr<ViewController>> removed;
    // The stack to put back when a pop is cancelled.
    std::vector<std::shared_ptr<ViewController>> oldStack;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
    std::shared_ptr<fnd::Timer> timer;

    // Once the transition is over it holds nothing: an animator or an interaction may keep this
    // context after completing it, and must not keep the pages or itself (through `animator`).
    void release() {
        // Stops the timer too, so a released transition is not completed later.
        if (timer) timer->invalidate();
        timer.reset();
        from.reset();
        to.reset();
        removed.clear();
        oldStack.clear();
        animator.reset();
        interaction.reset();
    }

    std::shared_ptr<View> containerView() const override {
        auto n = nav.lock();
        return n ? n->containerView() : nullptr;
    }
    std::shared_ptr<ViewController> fromViewController() const override { return from; }
    std::shared_ptr<ViewController> toViewController() const override { return to; }
    std::shared_ptr<View> fromView() const override { return from ? from->view() : nullptr; }
    std::shared_ptr<View> toView() const override { return to ? to->view() : nullptr; }
    bool isAnimated() const override { return animated; }
    bool isInteractive() const override { return interactive; }
    bool transitionWasCancelled() const override { return cancelled; }
    // The first call decides and later ones are ignored, so a timer and an animator cannot both
    // finish it. Only the controller's current transition reaches finishTransition(); one that is
    // no longer current just lets go of what it holds.
    void completeTransition(bool didComplete) override {
        if (done) return;
        done = true;
        cancelled = !didComplete;
        if (timer) timer->invalidate();
        if (auto n = nav.lock(); n && n->transition_.get() == this) n->finishTransition(didComplete);
        else release();
    }
};

NavigationController::NavigationController() = default;

NavigationController::NavigationController(const std::shared_ptr<ViewController>& root) {
    // Only stored here: shared_from_this() does not work inside a constructor, so adopt() makes
    // the root a child later.
    if (root) stack_.push_back(root);
}

NavigationController::~NavigationController() {
    // An animator may outlive the controller and still hold this context, so its pages and timer
    // are let go here.
    if (transition_) transition_->release();
}

// Gives pages that came in through the constructor their parent. Public methods that use the stack
// call it first, as the view may not have loaded yet.
void NavigationController::adopt() {
    if (adopted_) return;
    // Set before the loop, so that a page asking for the stack from its parent callback does not
    // start this again.
    adopted_ = true;
    auto self = shared_from_this();
    for (auto& vc : stack_) {
        if (vc->parentViewController() == self) continue;
        addChildViewController(vc);
        vc->didMoveToParentViewController(self);
    }
}

// The bar is added after the container and so lies over the pages. The container, bar and pop
// gesture do not exist before this runs; a hidden flag set earlier is applied here.
void NavigationController::loadView() {
    Rect b = Screen::main().bounds();
    auto v = std::make_shared<View>(b);
    v->setBackgroundColor(Color::white());
    container_ = std::make_shared<View>(b);
    v->addSubview(container_);
    navigationBar_ = std::make_shared<View>(Rect{0, 0, b.width(), 64});
    navigationBar_->setBackgroundColor(Color::hex(0xf8f8f8));
    navigationBar_->setHidden(navigationBarHidden_);
    v->addSubview(navigationBar_);
    popGesture_ = std::make_shared<EdgePopGestureRecognizer>();
    v->addGestureRecognizer(popGesture_);
    setView(v);
}

void NavigationController::viewDidLoad() { adopt(); }

std::shared_ptr<View> NavigationController::containerView() {
    // Asking for the view loads it when needed, and loading creates the container.
    view();
    return container_;
}

std::shared_ptr<View> NavigationController::navigationBar() {
    view();
    return navigationBar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    navigationBarHidden_ = hidden;
    if (navigationBar_) navigationBar_->setHidden(hidden);
}

const std::vector<std::shared_ptr<ViewController>>& NavigationController::viewControllers() {
    adopt();
    return stack_;
}

std::shared_ptr<ViewController> NavigationController::topViewController() {
    adopt();
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() {
    auto top = topViewController();
    if (!top) return nullptr;
    auto presented = top->presentedViewController();
    return presented ? presented->topPresentedViewController() : top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearanceForwarding() {
    adopt();
    // During a transition nothing is forwarded, since transition() and finishTransition() send the
    // appearance calls to both pages themselves.
    if (stack_.empty() || transition_) return {};
    placeTopView();
    return {stack_.back()};
}

// Makes the container match the top of the stack: views of covered pages and of pages that are no
// longer children are taken out, and the top page's view is put in if it is missing. Subviews
// without a controller stay.
void NavigationController::placeTopView() {
    if (!isViewLoaded() || stack_.empty()) return;
    auto top = stack_.back();
    auto container = containerView();
    // Walks a copy, because removing a view changes the container's own list.
    for (auto& sub : std::vector<std::shared_ptr<View>>(container->subviews())) {
        auto owner = sub->viewController();
        if (owner && owner != top && std::find(stack_.begin(), stack_.end(), owner) != stack_.end())
            sub->removeFromSuperview();
        else if (owner && owner != top && owner->parentViewController().get() != this)
            sub->removeFromSuperview();
    }
    auto tv = top->view();
    // The frame is set only on entering, so a view that is already in place keeps its own.
    if (tv->superview() != container) {
        tv->setFrame(container->bounds());
        container->addSubview(tv);
    }
}

void NavigationController::updateBottomBar() {
    auto tab = tabBarController();
    if (!tab) return;
    // One page anywhere on the stack is enough: when the second of three pages hides the bar, it
    // stays hidden under the third and returns once the second is popped.
    bool hide = std::any_of(stack_.begin(), stack_.end(), [](auto& vc) { return vc->hidesBottomBarWhenPushed(); });
    tab->setTabBarHidden(hide);
}

void NavigationController::finishTransitionNow() {
    // Counts as completed, not cancelled, even for a back swipe still under way.
    if (transition_) transition_->completeTransition(true);
}

namespace {

// The collectors alive, newest last.
std::vector<NavigationController::IgnoredPushes*>& ignoredPushCollectors() {
    // Holds plain pointers; each collector enters itself when built and leaves when destroyed, so
    // none is left dangling.
    static std::vector<NavigationController::IgnoredPushes*> collectors;
    return collectors;
}

}  // namespace

NavigationController::IgnoredPushes::IgnoredPushes() { ignoredPushCollectors().push_back(this); }

// Erased by value, so collectors may end in any order.
NavigationController::IgnoredPushes::~IgnoredPushes() { std::erase(ignoredPushCollectors(), this); }

std::vector<std::string> NavigationController::IgnoredPushes::take() { return std::exchange(pages_, {}); }

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& vc, bool animated) {
    adopt();
    if (!vc) return;
    // Checked before the running transition is ended, so an ignored push leaves that one alone. A
    // page still sliding out has already left stack_, so it may be pushed again.
    if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) {
        fnd::Log::warn("NavigationController: " + vc->className() + " is already on the stack; push ignored");
        for (auto* collector : ignoredPushCollectors()) collector->pages_.push_back(vc->className());
        return;
    }
    // Finishing runs callbacks that may change the stack, so the top page is read only afterwards.
    finishTransitionNow();
    auto from = stack_.empty() ? nullptr : stack_.back();
    // The page becomes a child now, but hears didMoveToParentViewController() only when the push
    // completes.
    addChildViewController(vc);
    stack_.push_back(vc);
    transition(from, vc, NavigationOperation::Push, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    adopt();
    finishTransitionNow();
    // The root is not popped. A transition that was running has been ended even when this returns
    // null.
    if (stack_.size() <= 1) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    from->willMoveToParentViewController(nullptr);
    transition(from, stack_.back(), NavigationOperation::Pop, animated, {from});
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& vc, bool animated) {
    adopt();
    finishTransitionNow();
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    // Nothing to pop when the page is not on the stack or is its top already.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // From [A, B, C, D] to B this takes C and D, in stack order, and the transition runs from D to
    // B. Copied before the erase, which would destroy them in stack_. Since vc may refer to an
    // element of stack_, as from popToRootViewController(), only what lies behind it is erased.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& p : popped) p->willMoveToParentViewController(nullptr);
    transition(from, vc, NavigationOperation::Pop, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    adopt();
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs, bool animated) {
    adopt();
    finishTransitionNow();
    auto oldStack = stack_;
    auto from = stack_.empty() ? nullptr : stack_.back();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& vc : oldStack)
        if (std::find(vcs.begin(), vcs.end(), vc) == vcs.end()) removed.push_back(vc);
    auto self = shared_from_this();
    std::vector<std::shared_ptr<ViewController>> added;
    for (auto& vc : vcs) {
        // Pages that are already children are kept as they are. A page listed twice is added once,
        // as it has its parent by the second time.
        if (vc && vc->parentViewController() != self) {
            addChildViewController(vc);
            added.push_back(vc);
        }
    }
    stack_.clear();
    // Nulls and repeats are dropped: {A, null, B, A} becomes [A, B].
    for (auto& vc : vcs)
        if (vc && std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) stack_.push_back(vc);
    for (auto& vc : removed) vc->willMoveToParentViewController(nullptr);
    auto to = stack_.empty() ? nullptr : stack_.back();
    // The new top is left out here; it is told when its transition completes.
    for (auto& vc : added)
        if (vc != to) vc->didMoveToParentViewController(self);
    if (to != from) {
        // A new top that was on the old stack comes back as a pop, another one as a push: from [A,
        // B, C], [A, B] pops to B and [A, D] pushes D.
        bool wasInStack = std::find(oldStack.begin(), oldStack.end(), to) != oldStack.end();
        transition(from, to, wasInStack ? NavigationOperation::Pop : NavigationOperation::Push, animated, removed);
    } else {
        // The top stays, as from [A, B, C] to [A, C], so there is nothing to animate and B leaves
        // at once.
        for (auto& vc : removed) {
            if (vc->isViewLoaded()) vc->view()->removeFromSuperview();
            vc->removeFromParentViewController();
        }
        updateBottomBar();
    }
}

// Starts the move between two pages after the stack has changed; either page may be null. The
// local t keeps the transition alive even when a callback ends it and clears transition_.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                      NavigationOperation op, bool animated, std::vector<std::shared_ptr<ViewController>> removed,
                                      bool interactive) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    bool onScreen = isViewLoaded() && isVisible();
    auto t = std::make_shared<Transition>();
    t->nav = self;
    t->from = from;
    t->to = to;
    t->op = op;
    t->animated = animated && onScreen;
    t->interactive = interactive;
    t->removed = std::move(removed);
    t->oldStack = stack_;
    if (op == NavigationOperation::Pop) {
        // Rebuilds the stack from before a back swipe: [A, B] left and [C] removed give [A, B, C].
        t->oldStack.insert(t->oldStack.end(), t->removed.begin(), t->removed.end());
    }
    // Set before the first callback, so that pages and delegate see a transition running and no
    // appearance call is forwarded twice.
    transition_ = t;
    if (!onScreen) {
        // Off screen: the stack changes without appearance calls.
        finishTransition(true);
        return;
    }
    // Loaded first, so that viewDidLoad comes before the old page's viewWillDisappear.
    if (to) to->view();
    if (from) from->beginAppearanceTransition(false, t->animated);
    if (to) to->beginAppearanceTransition(true, t->animated);
    if (auto d = delegate(); d && to) d->willShowViewController(*this, to, t->animated);
    if (to) {
        auto container = containerView();
        auto tv = to->view();
        tv->setFrame(container->bounds());
        if (from && from->isViewLoaded() && from->view()->superview() == container) {
            // A returning page goes under the one that leaves and is uncovered by it; a pushed
            // page goes over the old one.
            if (op == NavigationOperation::Pop)
                container->insertSubviewBelow(tv, from->view());
            else
                container->insertSubviewAbove(tv, from->view());
        } else {
            container->addSubview(tv);
        }
    }
    // A push changes the tab bar at the start. A pop waits for finishTransition(), so a swipe that
    // is let go early does not make the bar flicker.
    if (op == NavigationOperation::Push) updateBottomBar();
    if (!t->animated) {
        t->completeTransition(true);
        return;
    }
    auto d = delegate();
    // Asked only for an animated move between two pages; with no animator the timer or the default
    // interaction is used.
    if (d && from && to) t->animator = d->animationControllerForOperation(*this, op, from, to);
    if (interactive) {
        std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
        if (d && t->animator) interaction = d->interactionControllerForAnimationController(*this, t->animator);
        if (!interaction) {
            defaultInteraction_ = std::make_shared<PercentDrivenInteractiveTransition>();
            interaction = defaultInteraction_;
        }
        t->interaction = interaction;
        // No timer is set on this path: the interaction decides when the transition ends.
        interaction->startInteractiveTransition(t, t->animator);
        return;
    }
    if (t->animator) {
        // No timer here either: the transition stays open until the animator calls
        // completeTransition() or another push or pop ends it.
        t->animator->animateTransition(t);
        return;
    }
    // The transition owns its timer, so a strong capture in the callback would keep both alive.
    std::weak_ptr<Transition> weak = t;
    t->timer = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kTransitionDuration)),
                              [weak] {
                                  if (auto tr = weak.lock()) tr->completeTransition(true);
                              });
}

std::shared_ptr<PercentDrivenInteractiveTransition> NavigationController::beginInteractivePop() {
    adopt();
    // Unlike popViewController(), this refuses while a transition runs instead of ending it. The
    // gesture is null until the view has loaded.
    if (!popGesture_ || !popGesture_->mayStart() || stack_.size() < 2 || transition_ || !isVisible()) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    from->willMoveToParentViewController(nullptr);
    transition(from, stack_.back(), NavigationOperation::Pop, true, {from}, true);
    // Nothing is left to drive when a callback has ended the pop already.
    if (!transition_) return nullptr;
    auto d = delegate();
    if (d && transition_->animator) {
        if (auto i = d->interactionControllerForAnimationController(*this, transition_->animator)) return i;
    }
    return defaultInteraction_;
}

void NavigationController::finishTransition(bool completed) {
    // This copy keeps the transition alive after transition_ is cleared.
    auto t = transition_;
    if (!t) return;
    // Also stops a late completeTransition() from an animator that kept the context.
    t->done = true;
    if (t->timer) t->timer->invalidate();
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    if (completed) {
        // Cleared before the callbacks, so that a page or the delegate may start the next push or
        // pop from them.
        transition_.reset();
        if (t->from && t->from->isViewLoaded() && t->from != t->to) {
            auto fv = t->from->view();
            // Removed only if it is still in the container; a view that was moved elsewhere is
            // left there.
            if (fv->superview() == container_) fv->removeFromSuperview();
        }
        for (auto& vc : t->removed)
            if (vc->isViewLoaded() && vc->view()->superview() == container_) vc->view()->removeFromSuperview();
        placeTopView();
        // The old page ends first, giving viewDidDisappear before viewDidAppear.
        if (t->from) t->from->endAppearanceTransition();
        if (t->to) t->to->endAppearanceTransition();
        if (t->op == NavigationOperation::Push && t->to) t->to->didMoveToParentViewController(self);
        // Parents are cut only after the appearance calls. The check skips a page that a callback
        // has already taken out.
        for (auto& vc : t->removed)
            if (vc->parentViewController() == self) vc->removeFromParentViewController();
        updateBottomBar();
        if (t->animator) t->animator->animationEnded(true);
        if (auto d = delegate(); d && t->to) d->didShowViewController(*this, t->to, t->animated);
        // Comes last, because it empties the transition whose pages and animator are used above.
        endInteraction(*t);
        return;
    }
    // Cancelled (a back swipe let go early): the stack and the pages stay as they were.
    stack_ = t->oldStack;
    // These pages were told at the start that they would lose their parent; this takes it back.
    for (auto& vc : t->removed) vc->didMoveToParentViewController(self);
    // Turns the appearance calls around: the page that was coming in now disappears and the old
    // one appears again, and both are closed by the end calls below.
    if (t->to) t->to->beginAppearanceTransition(false, true);
    if (t->from) t->from->beginAppearanceTransition(true, true);
    transition_.reset();
    // The old page's view was not taken out during the swipe, so removing the other one uncovers
    // it.
    if (t->to && t->to->isViewLoaded() && t->to->view()->superview() == container_) t->to->view()->removeFromSuperview();
    placeTopView();
    if (t->to) t->to->endAppearanceTransition();
    if (t->from) t->from->endAppearanceTransition();
    updateBottomBar();
    if (t->animator) t->animator->animationEnded(false);
    endInteraction(*t);
}

void NavigationController::endInteraction(Transition& t) {
    // Told before the release, while the context still has its pages.
    if (t.interaction) t.interaction->transitionEnded(t);
    // Cleared only if it belongs to this transition, so one made for a newer swipe from a callback
    // is kept.
    if (defaultInteraction_ == t.interaction) defaultInteraction_.reset();
    t.release();
}

}  // namespace ui
