/*
 * Lets a page start a tag move and answer its navigation controller's questions about animators.
 * pushViewController prepares a push animator kept on this page and a matching pop animator kept
 * on the pushed page, takes the delegate role, and then pushes. animationControllerForOperation
 * later finds the right animator on the page being left. The appear and disappear hooks pass the
 * delegate role on as pages change.
 */
#include "Widgets/TagMoveTransitionProtocol.h"

#include "Core/BindWeakBoth.h"
#include "Widgets/TagMoveInteractiveTransition.h"
#include "Widgets/TagMoveTransition.h"
#include "foundation/RunLoop.h"

namespace zarv {

TagMoveTransitionProtocol::~TagMoveTransitionProtocol() = default;

// A cross-cast to the view controller that the page also derives from; it gives null when the
// object is not one, and the callers check for that.
ui::ViewController* TagMoveTransitionProtocol::self() { return dynamic_cast<ui::ViewController*>(this); }

std::shared_ptr<TagMoveTransitionProtocol> TagMoveTransitionProtocol::sharedSelf() {
    auto* vc = self();
    if (!vc) return nullptr;
    // Shares ownership with the page itself, so the page must already be held by a shared_ptr.
    return std::dynamic_pointer_cast<TagMoveTransitionProtocol>(vc->shared_from_this());
}

void TagMoveTransitionProtocol::pushViewController(const std::shared_ptr<ui::ViewController>& page,
                                                   const std::shared_ptr<ui::View>& fromView,
                                                   const std::shared_ptr<ui::View>& toView, double duration) {
    pushViewController(page, std::vector<std::shared_ptr<ui::View>>{fromView}, std::vector<std::shared_ptr<ui::View>>{toView},
                       duration);
}

void TagMoveTransitionProtocol::pushViewController(const std::shared_ptr<ui::ViewController>& page,
                                                   const std::vector<std::shared_ptr<ui::View>>& fromViews,
                                                   const std::vector<std::shared_ptr<ui::View>>& toViews,
                                                   double duration) {
    auto* vc = self();
    auto nav = vc ? vc->navigationController() : nullptr;
    // Without a page or a navigation controller nothing is changed: no animator is stored and the
    // delegate stays as it was.
    if (!page || !nav) return;

    auto push = std::make_shared<TagMoveTransition>();
    push->setIsMagic(true);
    push->setIsPush(true);
    push->setDuration(duration);
    push->setFromViews(fromViews);
    push->setToViews(toViews);
    pushTransit_ = push;

    // Set before the push below, so that this page is the one asked for the animator.
    nav->setDelegate(sharedSelf());

    auto interactive = TagMoveInteractiveTransition::transitionWithType(0);
    interactive->attachToViewController(page);
    auto pop = std::make_shared<TagMoveTransition>();
    pop->setIsMagic(true);
    pop->setIsPush(false);
    pop->setDuration(duration);
    // The lists are swapped, so on the way back the copies fly from the pushed page's views to the
    // views they came from.
    pop->setFromViews(toViews);
    pop->setToViews(fromViews);
    if (auto pushed = std::dynamic_pointer_cast<TagMoveTransitionProtocol>(page)) {
        // This also keeps the swipe object alive: its recognizer's handler is bound weakly to it,
        // and the local pointer ends with this method.
        pushed->setInteractivePopTransition(interactive);
        pushed->setPopTransit(pop);
    }
    nav->pushViewController(page, true);
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning> TagMoveTransitionProtocol::animationControllerForOperation(
    ui::NavigationController&, ui::NavigationOperation operation, const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<ui::ViewController>& to) {
    // For a push the page being left is the pusher, for a pop it is the popped page, which is
    // where pushViewController stored each animator.
    auto leaving = std::dynamic_pointer_cast<TagMoveTransitionProtocol>(from);
    if (operation == ui::NavigationOperation::Push) {
        if (leaving && leaving->pushTransit()) return leaving->pushTransit();
        // An ordinary push, with no tag move prepared, gets the plain slide.
        auto slide = std::make_shared<TagMoveTransition>();
        slide->setIsMagic(false);
        slide->setIsPush(true);
        slide->setDuration(0.3);
        return slide;
    }
    if (operation == ui::NavigationOperation::Pop) {
        if (leaving && leaving->popTransit() && !leaving->normalPOP()) return leaving->popTransit();
        return nullptr;
    }
    return nullptr;
}

std::shared_ptr<ui::PercentDrivenInteractiveTransition> TagMoveTransitionProtocol::interactionControllerForAnimationController(
    ui::NavigationController&, const std::shared_ptr<ui::ViewControllerAnimatedTransitioning>& animator) {
    auto move = std::dynamic_pointer_cast<TagMoveTransition>(animator);
    if (move && !move->isPush() && interactivePopTransition_ && interactivePopTransition_->interacting())
        return interactivePopTransition_;
    return nullptr;
}

void TagMoveTransitionProtocol::didShowViewController(ui::NavigationController&,
                                                      const std::shared_ptr<ui::ViewController>& shown, bool) {
    // Once the pusher is shown again its push animator is dropped; otherwise its next ordinary
    // push would run the old tag move with the old views.
    if (auto page = std::dynamic_pointer_cast<TagMoveTransitionProtocol>(shown)) page->setPushTransit(nullptr);
}

void TagMoveTransitionProtocol::tagMoveViewDidAppear() {
    auto* vc = self();
    // A page without a pop animator leaves the delegate alone.
    if (!vc || !popTransit_) return;
    if (auto nav = vc->navigationController()) nav->setDelegate(sharedSelf());
}

void TagMoveTransitionProtocol::tagMoveViewWillDisappear() {
    auto* vc = self();
    auto nav = vc ? vc->navigationController() : nullptr;
    // Only the current holder gives the role up, so another page's claim is not cleared.
    if (!nav || nav->delegate().get() != this) return;
    // `this` is the page's own part: it lives exactly as long as the page the callback holds weakly.
    fnd::postMain(bindWeakBoth(vc, nav, [this](ui::ViewController& page, ui::NavigationController& navigation) {
        // Checked again because things may have changed by this turn: another page may have taken
        // the role, or this page may be back on screen. In both cases the delegate stays.
        if (navigation.delegate().get() != this || page.isVisible()) return;
        navigation.setDelegate(std::weak_ptr<ui::NavigationControllerDelegate>());
    }));
}

}  // namespace zarv
