/*
 * Passes one waiting callback from a held transfer to whichever thread opens the gate, with mutex_
 * guarding both flag and callback.
 */
#include "net/DataGate.h"

namespace net {

void DataGate::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

void DataGate::open() {
    std::function<void()> resume;
    {
        std::lock_guard lock(mutex_);
        closed_ = false;
        resume.swap(resume_);
    }
    // Runs after the lock is released, so the callback may use this gate without deadlocking.
    if (resume) resume();
}

bool DataGate::isClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool DataGate::isHolding() const {
    std::lock_guard lock(mutex_);
    return closed_ && resume_ != nullptr;
}

bool DataGate::holdBack(std::function<void()> resume) {
    std::lock_guard lock(mutex_);
    if (!closed_) return false;
    resume_ = std::move(resume);
    return true;
}

}  // namespace net
