#pragma once

#include <memory>

#include "foundation/Timer.h"

namespace fnd {

// Owns one scheduled timer: destroying, resetting or reassigning the handle invalidates the timer,
// so an object that keeps its timers in handles ends them when it goes.
//   timer_ = fnd::afterMain(60s, fnd::bindWeak(this, &Page::retry));
// Movable, not copyable. Main thread only, like the timers.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}  // NOLINT: implicit by design
    ~TimerHandle() { stop(); }
    TimerHandle(TimerHandle&& other) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    // Invalidates the timer now (no effect when there is none or it already ended).
    void stop();
    // True while the timer is scheduled to fire again.
    bool isRunning() const { return timer_ && timer_->isValid(); }
    Timer* get() const { return timer_.get(); }

private:
    std::shared_ptr<Timer> timer_;
};

}  // namespace fnd
