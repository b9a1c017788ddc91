#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Message digests as lower-case hexadecimal text (OpenSSL's libcrypto).
class Digest {
public:
    static std::string sha1Hex(std::string_view bytes);
    static std::string md5Hex(std::string_view bytes);
    // HMAC with SHA-256 of message under key.
    static std::string hmacSha256Hex(std::string_view key, std::string_view message);
};

}  // namespace fnd
