#include "foundation/RunLoop.h"

#include <algorithm>
#include <cstdlib>

#include <asio.hpp>

namespace fnd {

namespace {

std::mutex& mainMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<RunLoop>& runLoopMainSlot() {
    static std::shared_ptr<RunLoop> loop;
    return loop;
}

}  // namespace

struct RunLoop::IO {
    asio::io_context context{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard{asio::make_work_guard(context)};
};

RunLoop::RunLoop(ClockKind kind, WallTime virtualStart)
    : kind_(kind),
      thread_(std::this_thread::get_id()),
      virtualNow_(std::chrono::steady_clock::now()),
      virtualEpoch_(virtualNow_),
      virtualWallStart_(virtualStart),
      io_(std::make_unique<IO>()) {}

RunLoop::~RunLoop() {
    io_->guard.reset();
    io_->context.stop();
}

RunLoop& RunLoop::main() { return *mainPtr(); }

std::shared_ptr<RunLoop> RunLoop::mainPtr() {
    std::lock_guard lock(mainMutex());
    auto& slot = runLoopMainSlot();
    if (!slot) slot.reset(new RunLoop(ClockKind::Real, defaultVirtualStart()));
    return slot;
}

void RunLoop::resetMain(ClockKind kind, WallTime virtualStart) {
    std::shared_ptr<RunLoop> old;
    {
        std::lock_guard lock(mainMutex());
        old = std::move(runLoopMainSlot());
        runLoopMainSlot().reset(new RunLoop(kind, virtualStart));
    }
    // The old loop (and whatever its tasks hold) goes away outside the lock.
}

WallTime RunLoop::defaultVirtualStart() {
    // 2026-03-05 07:00:00 UTC
    return WallTime(std::chrono::seconds(1772694000));
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == mainPtr()->thread_; }

TimePoint RunLoop::now() const {
    if (kind_ == ClockKind::Virtual) {
        fnd::MutexLock lock(mutex_);
        return virtualTime();
    }
    return std::chrono::steady_clock::now();
}

WallTime RunLoop::wallNow() const {
    if (kind_ == ClockKind::Virtual) {
        fnd::MutexLock lock(mutex_);
        return virtualWallStart_ + std::chrono::duration_cast<WallTime::duration>(virtualTime() - virtualEpoch_);
    }
    return std::chrono::system_clock::now();
}

void RunLoop::post(Task task) {
    {
        fnd::MutexLock lock(mutex_);
        posted_.push_back(std::move(task));
    }
    // A post from another thread wakes the loop if it is waiting for I/O.
    if (std::this_thread::get_id() != thread_) asio::post(io_->context, [] {});
}

std::shared_ptr<Timer> RunLoop::after(Duration delay, Task task) {
    return scheduleTimer(delay, false, [task = std::move(task)](Timer&) { task(); });
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(Duration interval, bool repeats, std::function<void(Timer&)> action) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(action)));
    schedule(timer, now() + interval);
    return timer;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer, TimePoint due) {
    timer->due_ = due;
    fnd::MutexLock lock(mutex_);
    timers_.emplace(due, timer);
}

size_t RunLoop::pendingTimerCount() const {
    fnd::MutexLock lock(mutex_);
    size_t n = 0;
    for (const auto& [due, timer] : timers_) n += timer->isValid() ? 1 : 0;
    return n;
}

TimePoint RunLoop::virtualTime() const {
    if (!pace_) return virtualNow_;
    return std::min(pace_->second, virtualNow_ + (std::chrono::steady_clock::now() - pace_->first));
}

void RunLoop::beginPace(TimePoint until) {
    fnd::MutexLock lock(mutex_);
    pace_.reset();
    pace_.emplace(std::chrono::steady_clock::now(), std::max(until, virtualNow_));
}

void RunLoop::endPace() {
    fnd::MutexLock lock(mutex_);
    virtualNow_ = virtualTime();
    pace_.reset();
}

std::optional<TimePoint> RunLoop::nextTimerDue() const {
    fnd::MutexLock lock(mutex_);
    for (const auto& [due, timer] : timers_)
        if (timer->isValid()) return due;
    return std::nullopt;
}

void RunLoop::awaitStarted(AwaitedWork::Kind kind) { awaited_[index(kind)].fetch_add(1); }

void RunLoop::awaitEnded(AwaitedWork::Kind kind) {
    awaited_[index(kind)].fetch_sub(1);
    // A driver waiting for the work looks again.
    if (std::this_thread::get_id() != thread_) asio::post(io_->context, [] {});
}

void* RunLoop::ioContext() { return &io_->context; }

bool RunLoop::runPosted() {
    std::deque<Task> batch;
    {
        fnd::MutexLock lock(mutex_);
        batch.swap(posted_);
    }
    for (auto& task : batch) task();
    return !batch.empty();
}

bool RunLoop::fireDueTimers() {
    bool fired = false;
    const TimePoint current = now();
    for (;;) {
        std::shared_ptr<Timer> timer;
        {
            fnd::MutexLock lock(mutex_);
            auto it = timers_.begin();
            if (it == timers_.end() || it->first > current) break;
            timer = std::move(it->second);
            timers_.erase(it);
        }
        if (!timer->isValid()) continue;
        fired = true;
        // A zero interval must not make a repeating timer fire forever within one turn.
        if (timer->repeats_) schedule(timer, timer->due_ + std::max(timer->interval_, Duration(std::chrono::milliseconds(1))));
        else timer->valid_ = false;
        // The action runs from a local: it may invalidate its own timer, which empties action_.
        std::function<void(Timer&)> action;
        action.swap(timer->action_);
        action(*timer);
        if (timer->valid_) action.swap(timer->action_);
    }
    return fired;
}

bool RunLoop::pollIO() { return io_->context.poll() > 0; }

void RunLoop::waitForWork(Duration limit) {
    {
        fnd::MutexLock lock(mutex_);
        if (!posted_.empty()) return;
    }
    if (io_->context.run_one_for(std::chrono::duration_cast<std::chrono::milliseconds>(limit) + std::chrono::milliseconds(1)) > 0)
        wakeups_.fetch_add(1, std::memory_order_relaxed);
}

void RunLoop::runOnce(bool mayWait) {
    runPosted();
    fireDueTimers();
    pollIO();
    if (!mayWait) return;
    if (beforeWaiting_) beforeWaiting_();
    if (kind_ == ClockKind::Virtual) return;
    Duration limit = std::chrono::hours(1);
    {
        fnd::MutexLock lock(mutex_);
        if (!timers_.empty()) limit = std::max(Duration::zero(), timers_.begin()->first - std::chrono::steady_clock::now());
    }
    waitForWork(limit);
}

void RunLoop::run() {
    stopped_ = false;
    while (!stopped_) runOnce(true);
}

void RunLoop::stop() {
    stopped_ = true;
    asio::post(io_->context, [] {});
}

// A hunting aid for tests that race their answers, off unless ZARV_HUNT_EARLY_MS=N is set: before a
// test's pump (runUntilIdle, advance or runUntil called from outside the loop) on the virtual clock,
// the answers and background work on their way get up to N ms of real time to land, as a test
// thread the machine left waiting would find them. A test that reads the screen "before the answer"
// without holding the answer then fails every time, not once in a while on a busy machine.
namespace {
long huntEarlyMs() {
    static const long ms = [] {
        const char* value = std::getenv("ZARV_HUNT_EARLY_MS");
        return value ? std::max(0L, std::atol(value)) : 0L;
    }();
    return ms;
}
thread_local int pumpDepth = 0;
// Marks a test's pump; the outermost one lets what is on its way land first (see above).
class TestPump {
public:
    TestPump(const RunLoop& loop, const std::function<void()>& pumpOnce, const std::function<void(Duration)>& wait) {
        if (pumpDepth++ != 0 || huntEarlyMs() == 0 || !loop.isVirtual()) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(huntEarlyMs());
        while (std::chrono::steady_clock::now() < end) {
            pumpOnce();
            if (loop.awaitedWorkCount(AwaitedWork::Kind::Answer) == 0 && loop.awaitedWorkCount(AwaitedWork::Kind::Computation) == 0)
                return;
            wait(std::chrono::milliseconds(2));
        }
    }
    ~TestPump() { --pumpDepth; }
    TestPump(const TestPump&) = delete;
    TestPump& operator=(const TestPump&) = delete;
};
}  // namespace

void RunLoop::runUntilIdle() {
    TestPump pump(*this, [this] { runPosted(); pollIO(); }, [this](Duration d) { waitForWork(d); });
    for (int guard = 0; guard < 100000; ++guard) {
        bool worked = runPosted();
        worked |= fireDueTimers();
        worked |= pollIO();
        if (!worked) return;
    }
}

void RunLoop::advance(Duration d) {
    if (kind_ != ClockKind::Virtual) {
        runUntilIdle();
        return;
    }
    TestPump pump(*this, [this] { runPosted(); pollIO(); }, [this](Duration wait) { waitForWork(wait); });
    const TimePoint target = now() + d;
    runUntilIdle();
    for (;;) {
        TimePoint next;
        {
            fnd::MutexLock lock(mutex_);
            while (!timers_.empty() && !timers_.begin()->second->isValid()) timers_.erase(timers_.begin());
            if (timers_.empty() || timers_.begin()->first > target) break;
            next = timers_.begin()->first;
            if (next > virtualNow_) virtualNow_ = next;
        }
        runUntilIdle();
    }
    {
        fnd::MutexLock lock(mutex_);
        virtualNow_ = target;
    }
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& cond, Duration realLimit) {
    TestPump pump(*this, [this] { runPosted(); pollIO(); }, [this](Duration wait) { waitForWork(wait); });
    const auto deadline = std::chrono::steady_clock::now() + realLimit;
    for (;;) {
        runUntilIdle();
        if (cond()) return true;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= Duration::zero()) return false;
        Duration wait = std::min<Duration>(left, std::chrono::milliseconds(20));
        if (kind_ == ClockKind::Real) {
            fnd::MutexLock lock(mutex_);
            if (!timers_.empty())
                wait = std::min<Duration>(wait, std::max(Duration::zero(), timers_.begin()->first - std::chrono::steady_clock::now()));
        }
        waitForWork(wait);
    }
}

// Called from any thread: the loop is held for the whole call, since the main thread may run the
// task at once and replace its loop (a test ending) while post() is still waking it.
void postMain(Task task) { RunLoop::mainPtr()->post(std::move(task)); }

std::shared_ptr<Timer> afterMain(Duration delay, Task task) { return RunLoop::mainPtr()->after(delay, std::move(task)); }

}  // namespace fnd
