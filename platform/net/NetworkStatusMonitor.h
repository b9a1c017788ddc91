#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "net/Reachability.h"

namespace net {

// The shared network status monitor: one status callback; once started it reports the current
// status on the next turn of the main run loop and then every change, until stopped.
class NetworkStatusMonitor {
public:
    using Callback = std::function<void(Reachability::Status)>;

    static NetworkStatusMonitor& sharedManager();

    void setReachabilityStatusChangeBlock(Callback callback) { callback_ = std::move(callback); }
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return token_ != 0; }

private:
    void report(Reachability::Status status, uint64_t generation);

    Callback callback_;
    std::shared_ptr<Reachability> reachability_;
    uint64_t token_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace net
