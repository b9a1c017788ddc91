#pragma once

#include <cstdint>
#include <string>

namespace demo {

class StateDatabase;

// One row of a windowed budget: a client, named by one column of a table that keeps a row for each
// spend with its `time` (a number, an address, a block), may spend `limit` over the last `window`
// ms; past it the asker reads `refusal`. `also` narrows what counts ("own = 0"; empty: every spend).
// The sign-ins' texts, code tries and new accounts are rows of it (SignInArea), each tested by the
// table of SignInLimits' scripted limits.
struct Budget {
    const char* table;
    const char* key;
    const char* also;
    int64_t window;
    int64_t limit;
    std::string refusal;

    // What the client spent within the window at `now`.
    int64_t spent(StateDatabase& db, const std::string& client, int64_t now) const;
    bool spentAll(StateDatabase& db, const std::string& client, int64_t now) const { return spent(db, client, now) >= limit; }
    // When the client's first spend within the window leaves it (now when it spent none).
    int64_t freedAt(StateDatabase& db, const std::string& client, int64_t now) const;
};

}  // namespace demo
