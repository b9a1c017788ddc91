/*
 * Relays reachability to one callback on the main run loop. startMonitoring() registers an
 * observer for changes and posts the status of the moment; both go through report(), which
 * compares the run number they carry with generation_.
 */
#include "net/NetworkStatusMonitor.h"

#include <mutex>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace net {

NetworkStatusMonitor& NetworkStatusMonitor::sharedManager() {
    static NetworkStatusMonitor monitor;
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            monitor.stopMonitoring();
            monitor.callback_ = nullptr;
        });
    });
    return monitor;
}

void NetworkStatusMonitor::startMonitoring() {
    if (token_) return;
    reachability_ = Reachability::shared();
    const uint64_t generation = ++generation_;
    token_ = reachability_->addObserver([this, generation](Reachability::Status status) { report(status, generation); });
    const auto status = reachability_->status();
    fnd::RunLoop::main().post([this, status, generation] { report(status, generation); });
}

void NetworkStatusMonitor::stopMonitoring() {
    // A report posted in run 1 carries 1; stopping makes generation_ 2 and a restart 3, so it is
    // still dropped after a restart.
    ++generation_;
    if (token_ && reachability_) reachability_->removeObserver(token_);
    token_ = 0;
    reachability_.reset();
}

void NetworkStatusMonitor::report(Reachability::Status status, uint64_t generation) {
    // Reports of a run that was stopped are dropped.
    if (generation != generation_ || !token_) return;
    // Called through a copy, so the callback may replace or clear callback_ while it runs.
    if (auto callback = callback_) callback(status);
}

}  // namespace net
