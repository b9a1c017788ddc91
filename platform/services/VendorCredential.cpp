#include "services/VendorCredential.h"

#include <mutex>

#include "foundation/ProcessState.h"

namespace svc {

namespace {

std::mutex vendorKeysMutex;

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

}  // namespace

VendorKeys VendorKeys::installed() {
    std::lock_guard lock(vendorKeysMutex);
    return installedVendorKeys();
}

void VendorKeys::install(VendorKeys keys) {
    std::lock_guard lock(vendorKeysMutex);
    installedVendorKeys() = std::move(keys);
}

}  // namespace svc
