#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace demo {

// The time the demo server's connection loop reads its deadlines and pacing by. The steady clock
// in a run; a test sets its own (TestClock) and moves it, so that no test waits for a deadline.
class ServerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~ServerClock() = default;
    virtual TimePoint now() const = 0;
    // Whether the time passes by itself (the loop then sleeps until its next deadline); a clock
    // that does not tells its watchers when it moves.
    virtual bool passesByItself() const { return true; }

    // Called after the clock moved, on the thread that moved it; answers an id for unwatch.
    uint64_t watch(std::function<void()> moved);
    void unwatch(uint64_t id);

    // The steady clock of the machine, shared.
    static std::shared_ptr<ServerClock> steady();

protected:
    void tellMoved();

private:
    std::mutex mutex_;
    uint64_t next_ = 1;
    std::map<uint64_t, std::function<void()>> watchers_;
};

// A clock that stands still until the test moves it. advance() lets every loop that reads it read
// what its connections have sent at the time before, moves, and returns once each has acted on the
// new time (closed what is past its deadline, sent what the pacing allows).
class TestClock : public ServerClock {
public:
    TestClock();
    TimePoint now() const override;
    bool passesByItself() const override { return false; }
    void advance(std::chrono::milliseconds by);

private:
    mutable std::mutex mutex_;
    TimePoint now_;
};

}  // namespace demo
