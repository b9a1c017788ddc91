#pragma once

#include <memory>

namespace fnd {

class RunLoop;

// Marks work outside a run loop whose outcome the app is waiting for: a transfer on the HTTP
// worker, a socket waiting for its peer, a task on a background queue. The loop counts the marks
// that are held, by kind (RunLoop::awaitedWorkCount()). A driver that moves a virtual clock over
// idle time waits for them in real time: for an answer it lets the app's time keep the real pace,
// as the peer takes its time (a server may answer late on purpose); for computation it holds the
// app's time still, as main-thread work takes none of it either, so a slow machine (or one under
// the sanitizers) shows what a fast one shows.
//
// Move-only; the mark ends when it is reset or destroyed, on any thread. Ending it off the loop's
// thread wakes the loop, so a waiting driver looks again. An empty mark holds nothing. A mark does
// not keep its loop alive (it may sit in a task posted to that very loop).
class AwaitedWork {
public:
    enum class Kind { Answer, Computation };

    AwaitedWork() = default;
    // A mark on loop (nothing when loop is null).
    AwaitedWork(std::shared_ptr<RunLoop> loop, Kind kind);
    // A mark on the main run loop.
    static AwaitedWork onMain(Kind kind);

    AwaitedWork(AwaitedWork&& other) noexcept;
    AwaitedWork& operator=(AwaitedWork&& other) noexcept;
    AwaitedWork(const AwaitedWork&) = delete;
    AwaitedWork& operator=(const AwaitedWork&) = delete;
    ~AwaitedWork() { reset(); }

    void reset();
    // Holds a mark of kind on loop when await is true, none when it is false.
    void hold(bool await, const std::shared_ptr<RunLoop>& loop, Kind kind);
    bool isHeld() const { return held_; }

private:
    std::weak_ptr<RunLoop> loop_;
    Kind kind_ = Kind::Answer;
    bool held_ = false;
};

}  // namespace fnd
