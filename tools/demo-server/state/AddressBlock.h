#pragma once

#include <string>
#include <string_view>

namespace demo {

// The block of addresses a client address belongs to, as one network holds them: its /24 for IPv4
// ("198.51.100.7" is "198.51.100.0/24"), its /64 for IPv6 ("2001:db8:1:2:3::9" is
// "2001:db8:1:2::/64"; an IPv4 address written as IPv6, "::ffff:198.51.100.7", is the IPv4 one's).
// Whoever holds one address of a block most often holds the rest of it (a home's /64, an office's
// /24), so what an address may spend a day is also counted by its block. Anything that does not
// read as an address is a block of its own.
std::string addressBlock(std::string_view address);

}  // namespace demo
