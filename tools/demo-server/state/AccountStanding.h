#pragma once

#include <cstdint>
#include <string>

namespace demo {

class StateDatabase;

// What the server trusts an account with is what the account cost whoever holds it: its age. Any
// act anyone does in a second (a post, an avatar) proves nothing, while an account made today
// cannot be made a month ago, however many addresses its maker holds. An account is established
// once kEstablishedAgeMs has passed since a sign-in made it; the seed's users (and those a state
// kept from before accounts were dated) are. An account also belongs to the block of addresses
// (AddressBlock) the sign-in that made it came from, for good: what the accounts of one block hold
// together is bounded as one client's, wherever they sign in from later (the seed's users belong
// to no block).
struct AccountStanding {
    static constexpr int64_t kEstablishedAgeMs = 30LL * 24 * 60 * 60 * 1000;

    bool established = true;
    std::string block;

    // Notes that uid was made now by a sign-in from `address`.
    static void made(StateDatabase& db, int64_t uid, const std::string& address, int64_t now);
    // The standing of uid at `now`.
    static AccountStanding of(StateDatabase& db, int64_t uid, int64_t now);
};

}  // namespace demo
