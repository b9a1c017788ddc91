#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace net {

// The network reachability the phone reports. This stand-in has no network monitor: the status is
// WiFi until a test sets another one. Observers hear of every change on a later turn of the main
// run loop.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    enum Status : int { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    using Observer = std::function<void(Status)>;

    static std::shared_ptr<Reachability> shared();
    // Drops the shared instance, so that the next shared() starts afresh (tests, between cases).
    static void resetSharedForTesting();

    Reachability() = default;
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Thread-safe.
    Status status() const { return status_.load(); }
    bool isReachable() const { return status() == ReachableViaWWAN || status() == ReachableViaWiFi; }
    bool isReachableViaWiFi() const { return status() == ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return status() == ReachableViaWWAN; }

    // Answers a token for removeObserver.
    uint64_t addObserver(Observer observer);
    void removeObserver(uint64_t token);

    void setStatusForTesting(Status status);

private:
    std::atomic<Status> status_{ReachableViaWiFi};
    std::mutex mutex_;
    uint64_t nextToken_ = 1;
    std::map<uint64_t, std::shared_ptr<Observer>> observers_;
};

}  // namespace net
