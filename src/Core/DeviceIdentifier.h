#pragma once

#include <string>

namespace zarv {

// The text the visitor login sends as "device": the vendor identifier of the first install, kept
// in the keychain so that the server recognises the device across reinstalls.
class DeviceIdentifier {
public:
    static constexpr const char* kKeychainService = "QAVDeviceIdentifier";
    static constexpr const char* kKeychainAccount = "device";

    // The stored identifier; else the vendor identifier, stored for next time. A keychain that
    // cannot be read or written still gives the vendor identifier (and is tried again next time).
    static std::string identifier();
};

}  // namespace zarv
