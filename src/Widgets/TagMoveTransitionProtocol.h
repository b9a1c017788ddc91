#pragma once

#include <memory>
#include <vector>

#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace zarv {

class TagMoveInteractiveTransition;
class TagMoveTransition;

// Pages that take part in the tag-preserving page transition derive from this (besides their
// view controller class). It carries the page's animators, starts a tag move, answers the
// navigation controller while the page is its delegate, and hands the delegate role over as the
// page appears and disappears (the page calls tagMoveViewDidAppear / tagMoveViewWillDisappear
// from its own viewDidAppear / viewWillDisappear).
class TagMoveTransitionProtocol : public ui::NavigationControllerDelegate {
public:
    ~TagMoveTransitionProtocol() override;

    // Pushes page with a tag move from fromView (on this page) to toView (on page).
    void pushViewController(const std::shared_ptr<ui::ViewController>& page, const std::shared_ptr<ui::View>& fromView,
                            const std::shared_ptr<ui::View>& toView, double duration);
    void pushViewController(const std::shared_ptr<ui::ViewController>& page,
                            const std::vector<std::shared_ptr<ui::View>>& fromViews,
                            const std::vector<std::shared_ptr<ui::View>>& toViews, double duration);

    // The delegate's answers.
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForOperation(
        ui::NavigationController&, ui::NavigationOperation operation, const std::shared_ptr<ui::ViewController>& from,
        const std::shared_ptr<ui::ViewController>& to) override;
    std::shared_ptr<ui::PercentDrivenInteractiveTransition> interactionControllerForAnimationController(
        ui::NavigationController&, const std::shared_ptr<ui::ViewControllerAnimatedTransitioning>& animator) override;
    void didShowViewController(ui::NavigationController&, const std::shared_ptr<ui::ViewController>& shown,
                               bool animated) override;

    // A page with a pop animator becomes its navigation controller's delegate as it appears.
    void tagMoveViewDidAppear();
    // A page that is the delegate gives the role up as it disappears. The navigation controller
    // asks for the animator after the leaving page heard viewWillDisappear, so the role is given
    // up on the next turn of the main run loop, when the page is still not on screen.
    void tagMoveViewWillDisappear();

    // Pages that hold the normal pop when scrolled down answer YES here; the tag-move pop runs
    // only while it is NO.
    virtual bool normalPOP() const { return false; }

    const std::shared_ptr<TagMoveTransition>& pushTransit() const { return pushTransit_; }
    void setPushTransit(std::shared_ptr<TagMoveTransition> t) { pushTransit_ = std::move(t); }
    const std::shared_ptr<TagMoveTransition>& popTransit() const { return popTransit_; }
    void setPopTransit(std::shared_ptr<TagMoveTransition> t) { popTransit_ = std::move(t); }
    void setInteractivePopTransition(std::shared_ptr<TagMoveInteractiveTransition> t) {
        interactivePopTransition_ = std::move(t);
    }

private:
    ui::ViewController* self();
    std::shared_ptr<TagMoveTransitionProtocol> sharedSelf();

    std::shared_ptr<TagMoveTransition> pushTransit_;
    std::shared_ptr<TagMoveTransition> popTransit_;
    std::shared_ptr<TagMoveInteractiveTransition> interactivePopTransition_;
};

}  // namespace zarv
