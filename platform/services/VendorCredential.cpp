/*
 * Holds the two process-wide settings credentials depend on, the vendor keys and the vendor clock.
 * Each has its own mutex and, from its first use, a reset hook that puts it back to its
 * uninstalled state.
 */
#include "services/VendorCredential.h"

#include <mutex>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace svc {

namespace {

std::mutex vendorKeysMutex;

// Returns a reference to shared state, so the caller must hold vendorKeysMutex for as long as it
// uses it.
VendorKeys& installedVendorKeys() {
    static auto* keys = new VendorKeys;
    // Each test starts as a new phone: its vendors have no keys until it installs them.
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            std::lock_guard lock(vendorKeysMutex);
            *keys = VendorKeys();
        });
    });
    return *keys;
}

std::mutex vendorClockMutex;

// An empty function means that no clock is installed; vendorClockMutex must be held here too.
std::function<fnd::WallTime()>& installedVendorClock() {
    static auto* clock = new std::function<fnd::WallTime()>;
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            std::lock_guard lock(vendorClockMutex);
            *clock = nullptr;
        });
    });
    return *clock;
}

}  // namespace

VendorKeys VendorKeys::installed() {
    std::lock_guard lock(vendorKeysMutex);
    return installedVendorKeys();
}

void VendorKeys::install(VendorKeys keys) {
    std::lock_guard lock(vendorKeysMutex);
    installedVendorKeys() = std::move(keys);
}

fnd::WallTime VendorClock::now() {
    // The clock is copied under the lock and called outside it, so an installed clock may use
    // VendorClock itself without deadlock.
    std::function<fnd::WallTime()> clock;
    {
        std::lock_guard lock(vendorClockMutex);
        clock = installedVendorClock();
    }
    return clock ? clock() : fnd::RunLoop::main().wallNow();
}

void VendorClock::install(std::function<fnd::WallTime()> clock) {
    std::lock_guard lock(vendorClockMutex);
    installedVendorClock() = std::move(clock);
}

}  // namespace svc
