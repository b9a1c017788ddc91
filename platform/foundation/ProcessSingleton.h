#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "foundation/ProcessState.h"

namespace fnd {

// The one instance of T in the process: made on first use, kept for the life of the process, and
// dropped by ProcessState::reset() so that each test starts like a freshly launched app.
//   std::shared_ptr<Foo> Foo::sharedInstance() { return fnd::ProcessSingleton<Foo>::get(); }
template <class T>
class ProcessSingleton {
public:
    static std::shared_ptr<T> get() {
        return get([] { return std::make_shared<T>(); });
    }

    // make() builds the instance (for types whose constructor is private or takes arguments).
    template <class Make>
    static std::shared_ptr<T> get(Make&& make) {
        auto& s = slot();
        std::lock_guard lock(s.mutex);
        if (!s.instance) s.instance = std::forward<Make>(make)();
        return s.instance;
    }

    // The instance when one was made, else null (nothing is made).
    static std::shared_ptr<T> existing() {
        auto& s = slot();
        std::lock_guard lock(s.mutex);
        return s.instance;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<T> instance;
    };
    static Slot& slot() {
        static Slot* s = [] {
            auto* created = new Slot;  // never destroyed, like the hooks that refer to it
            ProcessState::addResetHook([created] {
                std::shared_ptr<T> old;
                {
                    std::lock_guard lock(created->mutex);
                    old = std::move(created->instance);
                }
                // The old instance goes away outside the lock: its destructor may reach others.
            });
            return created;
        }();
        return *s;
    }
};

}  // namespace fnd
