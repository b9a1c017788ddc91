/*
 * Returns the identifier kept in the keychain, or else stores and returns the vendor identifier,
 * which the caller gets even when storing fails.
 */
#include "Core/DeviceIdentifier.h"

#include "foundation/Device.h"
#include "foundation/Keychain.h"
#include "foundation/Log.h"

namespace zarv {

std::string DeviceIdentifier::identifier() {
    std::string stored;
    if (fnd::Keychain::find(kKeychainService, kKeychainAccount, &stored) == fnd::errSecSuccess && !stored.empty())
        return stored;
    std::string vendor = fnd::Device::identifierForVendor();
    int32_t status = fnd::Keychain::add(kKeychainService, kKeychainAccount, vendor);
    // An empty stored entry counts as not found above, yet add reports it as a duplicate, so it is
    // overwritten.
    if (status == fnd::errSecDuplicateItem) status = fnd::Keychain::update(kKeychainService, kKeychainAccount, vendor);
    if (status != fnd::errSecSuccess) fnd::Log::warn("device identifier not stored in the keychain: " + std::to_string(status));
    return vendor;
}

}  // namespace zarv
