#pragma once

#include <memory>

#include "foundation/Timer.h"
#include "ui/ViewControllerAnimatedTransitioning.h"

namespace ui {

class NavigationController;

// Drives a transition by a gesture: update() follows the finger, finish() and cancel() let go.
// The rest of the animation runs on the run loop clock (the remaining share of the animator's
// duration), then the transition completes or is undone.
class PercentDrivenInteractiveTransition : public std::enable_shared_from_this<PercentDrivenInteractiveTransition> {
public:
    virtual ~PercentDrivenInteractiveTransition();

    double percentComplete() const { return percent_; }
    bool isActive() const { return context_ != nullptr; }
    void update(double percentComplete);
    void finish();
    void cancel();

    // Called by the navigation controller when the interactive transition starts.
    void startInteractiveTransition(const std::shared_ptr<ViewControllerContextTransitioning>& context,
                                    const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator);

private:
    friend class NavigationController;
    void end(bool complete);
    // The transition ended (also by other means than finish/cancel): lets go of it.
    void transitionEnded(const ViewControllerContextTransitioning& context);
    std::shared_ptr<ViewControllerContextTransitioning> context_;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator_;
    std::shared_ptr<fnd::Timer> timer_;
    double percent_ = 0;
    double duration_ = 0;
};

}  // namespace ui
