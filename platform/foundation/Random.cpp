#include "foundation/Random.h"

#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>

namespace fnd {

namespace {

void fill(unsigned char* out, size_t count) {
    if (count == 0) return;
    if (RAND_bytes(out, static_cast<int>(count)) != 1) {
        // Without a working generator no key, token or identifier can be made safely.
        std::fputs("fatal: the system random generator failed\n", stderr);
        std::abort();
    }
}

}  // namespace

std::string Random::bytes(size_t count) {
    std::string out(count, '\0');
    fill(reinterpret_cast<unsigned char*>(out.data()), count);
    return out;
}

uint32_t Random::uint32() {
    uint32_t v;
    fill(reinterpret_cast<unsigned char*>(&v), sizeof v);
    return v;
}

uint32_t Random::uniform(uint32_t upperBound) {
    if (upperBound < 2) return 0;
    // Reject the low values that would make some results likelier than others.
    uint32_t min = static_cast<uint32_t>(-upperBound) % upperBound;
    for (;;) {
        uint32_t r = uint32();
        if (r >= min) return r % upperBound;
    }
}

std::string Random::uuidString() {
    unsigned char b[16];
    fill(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

}  // namespace fnd
