#pragma once

#include <string>

namespace svc {

// How the push service's device token is written. The token itself reaches the app through the
// application's remote-notification registration.
class PushService {
public:
    // The system's printed form of token bytes: "<" + groups of four bytes in lower-case
    // hexadecimal separated by blanks + ">", e.g. "<0a1b2c3d 4e5f6071>".
    static std::string describeToken(const std::string& bytes);
    // The bytes as unbroken lower-case hexadecimal: the text the push server knows the device by.
    static std::string hexToken(const std::string& bytes);
};

}  // namespace svc
