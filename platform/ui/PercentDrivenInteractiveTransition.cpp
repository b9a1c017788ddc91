/*
 * Holds a transition's context from its start until it completes or ends by other means, and
 * counts as active for that long. update() only records the clamped share; end() waits out the
 * remaining time on a timer, then completes the context.
 */
#include "ui/PercentDrivenInteractiveTransition.h"

#include <algorithm>
#include <chrono>

#include "foundation/BindWeak.h"

namespace ui {

PercentDrivenInteractiveTransition::~PercentDrivenInteractiveTransition() {
    if (timer_) timer_->invalidate();
}

void PercentDrivenInteractiveTransition::startInteractiveTransition(
    const std::shared_ptr<ViewControllerContextTransitioning>& context,
    const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) {
    context_ = context;
    animator_ = animator;
    percent_ = 0;
    duration_ = animator ? animator->transitionDuration(*context) : 0.35;
}

void PercentDrivenInteractiveTransition::update(double percentComplete) {
    if (!context_) return;
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
}

void PercentDrivenInteractiveTransition::transitionEnded(const ViewControllerContextTransitioning& context) {
    // Word of another context's end must not drop the current one.
    if (context_.get() != &context) return;
    context_.reset();
    animator_.reset();
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void PercentDrivenInteractiveTransition::finish() { end(true); }
void PercentDrivenInteractiveTransition::cancel() { end(false); }

void PercentDrivenInteractiveTransition::end(bool complete) {
    // A pending timer means the transition was already let go, so the first finish() or cancel()
    // wins.
    if (!context_ || timer_) return;
    // At 0.25 of a 0.4 s transition, finishing takes 0.3 s and cancelling 0.1 s.
    double rest = (complete ? 1 - percent_ : percent_) * duration_;
    auto run = fnd::bindWeak(this, [complete](PercentDrivenInteractiveTransition& self) {
        if (!self.context_) return;
        // The fields are cleared before completeTransition(), so a call back into this object
        // finds it inactive.
        auto context = std::move(self.context_);
        self.context_.reset();
        self.animator_.reset();
        self.timer_.reset();
        context->completeTransition(complete);
    });
    timer_ = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(rest)), run);
}

}  // namespace ui
