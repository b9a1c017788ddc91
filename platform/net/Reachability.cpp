/*
 * Holds a status and tells registered observers when it changes. setStatusForTesting() swaps the
 * atomic status at once and posts the delivery to the main run loop, where the observer map is
 * read under mutex_ and the observers are called without it. A separate mutex guards the shared
 * instance.
 */
#include "net/Reachability.h"

#include <vector>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace net {

namespace {

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

// Call with sharedMutex held: callers read and replace the slot through the returned reference.
std::shared_ptr<Reachability>& sharedSlot() {
    static std::shared_ptr<Reachability> slot;
    // Each test starts like a fresh app, with the default status.
    static const bool hooked = [] {
        fnd::ProcessState::addResetHook([] { Reachability::resetSharedForTesting(); });
        return true;
    }();
    (void)hooked;
    return slot;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::shared() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<Reachability>();
    return slot;
}

void Reachability::resetSharedForTesting() {
    // Declared before the lock, so it is destroyed after the unlock and a destructor it triggers
    // runs outside the mutex.
    std::shared_ptr<Reachability> old;
    std::lock_guard lock(sharedMutex());
    old = std::move(sharedSlot());
}

uint64_t Reachability::addObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    // Tokens start at 1, which leaves 0 free to mean "no observer", as NetworkStatusMonitor uses
    // it.
    const uint64_t token = nextToken_++;
    observers_.emplace(token, std::make_shared<Observer>(std::move(observer)));
    return token;
}

void Reachability::removeObserver(uint64_t token) {
    std::lock_guard lock(mutex_);
    observers_.erase(token);
}

void Reachability::setStatusForTesting(Status status) {
    if (status_.exchange(status) == status) return;
    // Observers are looked up when the change is delivered, so one removed meanwhile hears nothing.
    fnd::RunLoop::main().post(fnd::bindWeak(this, [status](Reachability& self) {
        std::vector<std::pair<uint64_t, std::shared_ptr<Observer>>> snapshot;
        {
            std::lock_guard lock(self.mutex_);
            snapshot.assign(self.observers_.begin(), self.observers_.end());
        }
        for (const auto& [token, observer] : snapshot) {
            bool stillThere;
            {
                std::lock_guard lock(self.mutex_);
                // Checked again before each call, because an earlier observer of this round may
                // have removed this one. The call itself holds no lock, so observers can add or
                // remove observers, and the snapshot's pointer keeps a function alive that removes
                // itself.
                stillThere = self.observers_.count(token) > 0;
            }
            if (stillThere) (*observer)(status);
        }
    }));
}

}  // namespace net
