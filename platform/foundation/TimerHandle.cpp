#include "foundation/TimerHandle.h"

namespace fnd {

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
        stop();
        timer_ = std::move(other.timer_);
    }
    return *this;
}

void TimerHandle::stop() {
    // Taken out first: invalidating releases the timer's action, whose captures may reach back here.
    if (auto timer = std::move(timer_)) timer->invalidate();
}

}  // namespace fnd
