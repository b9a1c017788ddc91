/*
 * Two flags under one mutex decide whether a start request begins a pass or marks the running one
 * to look again.
 */
#include "Publish/SendPass.h"

namespace zarv {

bool SendPass::requestStart() {
    std::lock_guard lock(mutex_);
    if (running_) {
        again_ = true;
        return false;
    }
    running_ = true;
    return true;
}

void SendPass::begin() {
    {
        std::lock_guard lock(mutex_);
        again_ = false;
    }
    ++number_;
}

bool SendPass::idleUnlessAsked() {
    std::lock_guard lock(mutex_);
    // Checked and cleared under one lock, so a request cannot slip in between and be lost.
    if (again_) return true;
    running_ = false;
    return false;
}

void SendPass::end() {
    ++number_;
    std::lock_guard lock(mutex_);
    running_ = false;
}

}  // namespace zarv
