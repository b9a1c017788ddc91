#pragma once

#include <memory>

namespace fnd {

class RunLoop;

// Marks work outside a run loop whose outcome the app is waiting for: a transfer on the HTTP
// worker, a task on a background queue, a socket waiting for its peer. The loop counts the marks
// that are held (RunLoop::awaitedWorkCount()); a driver that moves a virtual clock over idle time
// waits in real time while any is held, so that answers arrive at the moment of the app's time
// they would arrive at on the phone.
//
// Move-only; the mark ends when it is reset or destroyed, on any thread. Ending it off the loop's
// thread wakes the loop, so a waiting driver looks again. An empty mark holds nothing. A mark does
// not keep its loop alive (it may sit in a task posted to that very loop).
class AwaitedWork {
public:
    AwaitedWork() = default;
    // A mark on loop (nothing when loop is null).
    explicit AwaitedWork(std::shared_ptr<RunLoop> loop);
    // A mark on the main run loop.
    static AwaitedWork onMain();

    AwaitedWork(AwaitedWork&& other) noexcept;
    AwaitedWork& operator=(AwaitedWork&& other) noexcept;
    AwaitedWork(const AwaitedWork&) = delete;
    AwaitedWork& operator=(const AwaitedWork&) = delete;
    ~AwaitedWork() { reset(); }

    void reset();
    // Holds a mark on the main run loop when await is true, none when it is false.
    void hold(bool await);
    bool isHeld() const { return held_; }

private:
    std::weak_ptr<RunLoop> loop_;
    bool held_ = false;
};

}  // namespace fnd
