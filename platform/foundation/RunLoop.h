#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "foundation/AwaitedWork.h"
#include "foundation/Mutex.h"
#include "foundation/Timer.h"

namespace fnd {

// The main run loop: one thread's queue of posted tasks, a heap of timers on the loop's clock, and
// the I/O context that carries socket work.
//
// One turn runs the tasks posted before the turn began, then the timers that are due, then waits
// for I/O or a post until the next timer is due. With the real clock that is the app's loop. With
// the virtual clock (tests) time moves only through advance(); waiting never moves it.
class RunLoop {
public:
    enum class ClockKind { Real, Virtual };

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The process's main loop. It is created on first use by the calling thread, with the real
    // clock; resetMain() replaces it (tests do so for every test, from the test's thread). Other
    // threads hold mainPtr() (or call postMain()) for as long as they use the loop.
    static RunLoop& main();
    static std::shared_ptr<RunLoop> mainPtr();
    static void resetMain(ClockKind kind, WallTime virtualStart = defaultVirtualStart());
    // 2026-03-05 07:00:00 UTC: the wall time a virtual clock starts at unless told otherwise.
    static WallTime defaultVirtualStart();
    static bool isMainThread();

    bool isVirtual() const { return kind_ == ClockKind::Virtual; }
    TimePoint now() const;
    WallTime wallNow() const;

    // Thread-safe: runs task on this loop, after what was posted before it.
    void post(Task task);
    // One-shot and repeating timers; the returned handle can invalidate them.
    std::shared_ptr<Timer> after(Duration delay, Task task);
    std::shared_ptr<Timer> scheduleTimer(Duration interval, bool repeats, std::function<void(Timer&)> action);

    // The app's loop: turns until stop().
    void run();
    void stop();
    // One turn; with mayWait it waits for I/O, a post or the next timer (virtual clock: no timer
    // wait, it returns when nothing is ready).
    void runOnce(bool mayWait = true);
    // Runs on each turn that may wait, after the turn's work and before the wait: where a screen
    // brings itself up to date with what the turn changed. Empty: nothing.
    void setBeforeWaiting(Task task) { beforeWaiting_ = std::move(task); }

    // Test driving. runUntilIdle() runs posted work, due timers and ready I/O until none is left,
    // without moving the clock. advance() moves the virtual clock by d, firing every timer that
    // falls due on the way in time order (also timers that fired timers scheduled), with the
    // posted work of each step drained. runUntil() pumps posts and real I/O until cond holds or the
    // real-time limit passes (then it answers false); the virtual clock stays where it is.
    void runUntilIdle();
    void advance(Duration d);
    bool runUntil(const std::function<bool()>& cond, Duration realLimit = std::chrono::seconds(10));

    size_t pendingTimerCount() const;
    // When the earliest timer that is still valid falls due; nothing when none is scheduled.
    std::optional<TimePoint> nextTimerDue() const;
    // How many AwaitedWork marks of that kind are held on this loop: work outside the loop that
    // the app is waiting for. Thread-safe.
    size_t awaitedWorkCount(AwaitedWork::Kind kind) const { return awaited_[index(kind)].load(); }
    // Waits in real time, at most limit, until a post or I/O is ready (it may run one I/O
    // handler); at once when a post is queued. Neither clock is moved.
    void waitForWork(Duration limit);
    // How often the loop's thread waited for work and was woken by another thread (a post, I/O, the
    // end of awaited work): what the threads that hand it work cost it in wake-ups. Thread-safe.
    uint64_t wakeupCount() const { return wakeups_.load(std::memory_order_relaxed); }
    // Simulator driving: from beginPace() a virtual clock follows the real time, never past until,
    // and endPace() keeps the time reached. What arrives meanwhile sees the time it arrived at.
    void beginPace(TimePoint until);
    void endPace();

    // The loop's asio::io_context, for the socket code in platform/ (kept opaque here so that app
    // headers do not pull in Asio). See foundation/RunLoopIO.h.
    void* ioContext();

private:
    friend class AwaitedWork;
    RunLoop(ClockKind kind, WallTime virtualStart);
    bool runPosted();
    bool fireDueTimers();
    bool pollIO();
    void awaitStarted(AwaitedWork::Kind kind);
    void awaitEnded(AwaitedWork::Kind kind);
    static size_t index(AwaitedWork::Kind kind) { return kind == AwaitedWork::Kind::Answer ? 0 : 1; }
    void schedule(const std::shared_ptr<Timer>& timer, TimePoint due);
    // The virtual time, the pace included.
    TimePoint virtualTime() const REQUIRES(mutex_);

    ClockKind kind_;
    std::thread::id thread_;
    // What other threads post and read (the queue of posted tasks, the timers, the virtual
    // clock) is guarded by mutex_; the rest is the loop's thread's.
    mutable fnd::Mutex mutex_;
    TimePoint virtualNow_ GUARDED_BY(mutex_);
    const TimePoint virtualEpoch_;
    // While paced: the real time the pace began at, and the time it may reach.
    std::optional<std::pair<TimePoint, TimePoint>> pace_ GUARDED_BY(mutex_);
    const WallTime virtualWallStart_;

    std::deque<Task> posted_ GUARDED_BY(mutex_);
    std::multimap<TimePoint, std::shared_ptr<Timer>> timers_ GUARDED_BY(mutex_);
    bool stopped_ = false;
    Task beforeWaiting_;
    std::atomic<size_t> awaited_[2] = {0, 0};
    std::atomic<uint64_t> wakeups_{0};

    struct IO;
    std::unique_ptr<IO> io_;
};

}  // namespace fnd
