/*
 * Reduces an address to the text of its network by parsing it, zeroing the host bits and printing
 * it again, so different spellings of one IPv6 address give one key.
 */
#include "AddressBlock.h"

#include <arpa/inet.h>

#include <cstring>

namespace demo {

std::string addressBlock(std::string_view address) {
    const std::string text(address);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        v4.s_addr &= htonl(0xFFFFFF00u);
        char out[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &v4, out, sizeof out);
        return std::string(out) + "/24";
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(v6.s6_addr, kMapped, sizeof kMapped) == 0) {
        std::memcpy(&v4.s_addr, v6.s6_addr + 12, 4);
        char out[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &v4, out, sizeof out);
        // The dotted text parses as IPv4 on this second pass, so the recursion goes one level
        // deep.
        return addressBlock(out);
    }
    // Bytes 8 to 15 are the host half of a /64.
    std::memset(v6.s6_addr + 8, 0, 8);
    char out[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &v6, out, sizeof out);
    return std::string(out) + "/64";
}

}  // namespace demo
