/*
 * Records when and from which address block an account was made, and turns that row into a
 * standing by comparing its age with kEstablishedAgeMs.
 */
#include "AccountStanding.h"

#include "AddressBlock.h"
#include "StateDatabase.h"

namespace demo {

void AccountStanding::made(StateDatabase& db, int64_t uid, const std::string& address, int64_t now) {
    db.run("INSERT OR REPLACE INTO account_origins(uid, made, block) VALUES(?, ?, ?)", {uid, now, addressBlock(address)});
}

AccountStanding AccountStanding::of(StateDatabase& db, int64_t uid, int64_t now) {
    AccountStanding standing;
    // Without a row the callback never runs and the defaults stay: established, no block.
    db.each("SELECT made, block FROM account_origins WHERE uid = ?", {uid}, [&](const StateDatabase::Row& row) {
        standing.established = now - row.integer(0) >= kEstablishedAgeMs;
        standing.block = row.text(1);
    });
    return standing;
}

}  // namespace demo
