#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fnd {

// Cryptographically strong random numbers (OpenSSL's generator).
class Random {
public:
    static std::string bytes(size_t count);
    static uint32_t uint32();
    // Uniform in [0, upperBound), without modulo bias; 0 when upperBound is 0.
    static uint32_t uniform(uint32_t upperBound);
    // A random (version 4) UUID in upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    static std::string uuidString();
};

}  // namespace fnd
