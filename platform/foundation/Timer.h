#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace fnd {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;
using Task = std::function<void()>;

class RunLoop;

// A timer on the main run loop. The loop holds it while it is scheduled; invalidate() takes it
// off for good and lets go of its action (and what the action captured) at once, also when the
// action itself invalidates its timer. A repeating timer is due again one interval after its
// previous due time. Main thread only.
class Timer {
public:
    void invalidate() {
        valid_ = false;
        // Emptied before the old action is destroyed: its captures may invalidate this timer again.
        std::function<void(Timer&)> gone;
        gone.swap(action_);
    }
    bool isValid() const { return valid_; }
    bool repeats() const { return repeats_; }
    Duration interval() const { return interval_; }
    TimePoint fireDate() const { return due_; }

private:
    friend class RunLoop;
    Timer(Duration interval, bool repeats, std::function<void(Timer&)> action)
        : interval_(interval), repeats_(repeats), action_(std::move(action)) {}
    Duration interval_;
    bool repeats_;
    bool valid_ = true;
    TimePoint due_{};
    std::function<void(Timer&)> action_;
};

// Posts task to the main run loop, after what was posted before it (thread-safe).
void postMain(Task task);
// A one-shot timer on the main run loop.
std::shared_ptr<Timer> afterMain(Duration delay, Task task);

}  // namespace fnd
