/*
 * Keeps one handler for the whole process, which setUnfilledRouteHandler swaps under a mutex and
 * reportUnfilledRoute runs with the route's name, logging an error instead when it is empty.
 */
#include "Core/Route.h"

#include <mutex>

#include "foundation/Log.h"

namespace zarv {

namespace {

struct UnfilledRouteSlot {
    std::mutex mutex;
    UnfilledRouteHandler handler;
};

UnfilledRouteSlot& unfilledRouteSlot() {
    static UnfilledRouteSlot slot;
    return slot;
}

}  // namespace

UnfilledRouteHandler setUnfilledRouteHandler(UnfilledRouteHandler handler) {
    auto& slot = unfilledRouteSlot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.handler, handler);
    return handler;
}

void reportUnfilledRoute(const char* route) {
    // Copied under the lock but called after it is released, so a handler may itself call
    // setUnfilledRouteHandler without a deadlock.
    UnfilledRouteHandler handler;
    {
        auto& slot = unfilledRouteSlot();
        std::lock_guard lock(slot.mutex);
        handler = slot.handler;
    }
    const std::string name(route);
    if (handler) {
        handler(name);
    } else {
        fnd::Log::error("route not filled: " + name);
    }
}

}  // namespace zarv
