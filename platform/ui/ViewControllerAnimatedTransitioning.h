#pragma once

#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {

class ViewController;

// What a custom transition works with: the container view its views go in, the two pages and
// their views, and the call that ends the transition.
class ViewControllerContextTransitioning {
public:
    virtual ~ViewControllerContextTransitioning() = default;
    virtual std::shared_ptr<View> containerView() const = 0;
    virtual std::shared_ptr<ViewController> fromViewController() const = 0;
    virtual std::shared_ptr<ViewController> toViewController() const = 0;
    virtual std::shared_ptr<View> fromView() const = 0;
    virtual std::shared_ptr<View> toView() const = 0;
    virtual bool isAnimated() const = 0;
    virtual bool isInteractive() const = 0;
    virtual bool transitionWasCancelled() const = 0;
    // The animator calls this once its animation is over; false when the transition was
    // cancelled (the pages stay as they were).
    virtual void completeTransition(bool didComplete) = 0;
};

// A custom push/pop animation, supplied by the navigation controller's delegate.
class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(ViewControllerContextTransitioning& context) = 0;
    virtual void animateTransition(const std::shared_ptr<ViewControllerContextTransitioning>& context) = 0;
    virtual void animationEnded(bool transitionCompleted) {}
};

}  // namespace ui
