#include "foundation/ProcessState.h"

#include <mutex>
#include <vector>

namespace fnd {

namespace {

struct Hooks {
    std::mutex mutex;
    std::vector<std::function<void()>> list;
};

Hooks& hooks() {
    static Hooks* h = new Hooks;  // never destroyed: singletons may register during static teardown
    return *h;
}

}  // namespace

void ProcessState::addResetHook(std::function<void()> hook) {
    std::lock_guard lock(hooks().mutex);
    hooks().list.push_back(std::move(hook));
}

void ProcessState::reset() {
    // A hook may create a singleton that registers a hook of its own: run a copy, outside the lock.
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(hooks().mutex);
        copy = hooks().list;
    }
    for (auto& hook : copy) hook();
}

}  // namespace fnd
