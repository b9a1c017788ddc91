#pragma once

#include <cstdint>
#include <string>

namespace demo {

class StateDatabase;

// Who spends a row of a budget: the key its spends are counted by. Everyone: every client together
// (a pool, as the hour's texts or the relay's queue).
enum class BudgetClient { Address, Block, User, Number, Everyone };

// One row of a budget, the one form of every limit a client can spend the server's resources to:
// a client (named once, by its kind) may spend `limit` over the last `window` ms, or, with window
// kHeld, hold `limit` now (what the client holds: its files, its sessions, the messages waiting);
// past it the asker reads `refusal`. Spends the state keeps a row of, each with its `time`, are
// counted here (`table`, the client's column named by its kind, `also` narrowing which count: "own
// = 0"; empty: every row); the others are counted by their keeper (a tally, a store's records, a
// queue) and weighed by allows(). A pool (BudgetClient::Everyone) may name a ceiling: past the
// limit, a client within its fair share of the limit is served still, up to the ceiling in all.
struct Budget {
    static constexpr int64_t kHeld = 0;

    BudgetClient client = BudgetClient::Everyone;
    int64_t window = kHeld;
    int64_t limit = 0;
    const char* refusal = "";
    const char* table = "";
    const char* also = "";
    int64_t ceiling = 0;

    // Whether a client that spent `spent` (within the window, or holds it now) may spend `more`.
    constexpr bool allows(int64_t spent, int64_t more = 1) const { return spent + more <= limit; }
    // A pool's: whether a client may spend `more` when all spent `all`, the client `mine` of it,
    // among `clients` clients spending (the asker's counted): within the limit anyone may; past it
    // a client whose spends, this one with them, stay within its fair share of the limit, while
    // all stay within the ceiling.
    struct Share {
        int64_t all = 0, mine = 0, clients = 1;
    };
    constexpr bool allowsShare(const Share& share, int64_t more = 1) const {
        return share.all + more <= limit || (share.all + more <= ceiling && (share.mine + more) * share.clients <= limit);
    }

    // The state's rows of this budget: what the client (all clients for Everyone) spent within the
    // window at `now`, and when the first of those spends leaves it (now when there is none).
    int64_t spent(StateDatabase& db, const std::string& client, int64_t now) const;
    bool spentAll(StateDatabase& db, const std::string& client, int64_t now) const { return !allows(spent(db, client, now)); }
    int64_t freedAt(StateDatabase& db, const std::string& client, int64_t now) const;
    // A pool's rows within the window at `now`: all spent, what `client` (of kind `kind`) spent, and
    // the clients of that kind that spent some, `client` counted.
    Share share(StateDatabase& db, BudgetClient kind, const std::string& client, int64_t now) const;
};

// The state's column naming a client of that kind.
const char* budgetColumn(BudgetClient client);

}  // namespace demo
