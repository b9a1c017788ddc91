/*
 * Gives the connection loop its time and calls registered callbacks around a manual move of that
 * time. The steady clock is one shared instance that tells its watchers nothing;
 * TestClock::advance calls them before and after the change, on the caller's thread.
 */
#include "ServerClock.h"

#include <vector>

namespace demo {

namespace {

class SteadyClock : public ServerClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

uint64_t ServerClock::watch(std::function<void()> moved) {
    std::lock_guard lock(mutex_);
    watchers_.emplace(next_, std::move(moved));
    return next_++;
}

void ServerClock::unwatch(uint64_t id) {
    std::lock_guard lock(mutex_);
    watchers_.erase(id);
}

void ServerClock::tellMoved() {
    // Copied so that the callbacks run with mutex_ free: one that calls watch or unwatch would
    // otherwise deadlock.
    std::vector<std::function<void()>> watchers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, moved] : watchers_) watchers.push_back(moved);
    }
    for (const auto& moved : watchers) moved();
}

std::shared_ptr<ServerClock> ServerClock::steady() {
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

TestClock::TestClock() : now_(std::chrono::steady_clock::now()) {}

ServerClock::TimePoint TestClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void TestClock::advance(std::chrono::milliseconds by) {
    // What the connections sent before is read at the time it came; then the time moves.
    tellMoved();
    {
        // Released before the second tellMoved, as a watcher calling now() takes this same mutex.
        std::lock_guard lock(mutex_);
        now_ += by;
    }
    tellMoved();
}

}  // namespace demo
