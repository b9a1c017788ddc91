/*
 * Writes token bytes as lower-case hexadecimal, high digit first, either bracketed in groups of
 * four or unbroken.
 */
#include "services/PushService.h"

namespace svc {

namespace {
constexpr const char* kHex = "0123456789abcdef";
}  // namespace

std::string PushService::describeToken(const std::string& bytes) {
    std::string out = "<";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += ' ';
        // Unsigned, so a byte such as 0xa5 indexes digits 10 and 5 ("a5") instead of going
        // negative.
        auto b = static_cast<unsigned char>(bytes[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out + ">";
}

std::string PushService::hexToken(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace svc
