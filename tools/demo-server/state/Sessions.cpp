/*
 * Keeps sign-in sessions as rows of token, uid and time of last use, and decides from that time
 * alone whether one is live. Lookups and the listing filter on the same cutoff that endIdle
 * deletes by, so a session past it is refused even before a sweep removes its row. Lookups also
 * push the stored time forward, so they can write.
 */
#include "Sessions.h"

#include "foundation/Random.h"

namespace demo {

namespace {

std::string newToken() {
    static const char* hex = "0123456789abcdef";
    std::string token = "zs-";
    // Sixteen bytes become 32 hex digits, high half first: 0xA7 adds "a7". The unsigned type keeps
    // the shifted index within 0 to 15.
    for (unsigned char byte : fnd::Random::bytes(16)) {
        token += hex[byte >> 4];
        token += hex[byte & 15];
    }
    return token;
}

// Used last at or before this, a session has ended.
int64_t endedBy(int64_t now) { return now - Sessions::kIdleMs; }

void keepAlive(StateDatabase& db, const std::string& token, int64_t used, int64_t now) {
    // A use 59 minutes after the stored time is not recorded, so a session may end up to an hour
    // short of kIdleMs after its real last use.
    if (now - used >= Sessions::kRefreshMs) db.run("UPDATE sessions SET used = ? WHERE token = ?", {now, token});
}

}  // namespace

std::string Sessions::begin(StateDatabase& db, int64_t uid, int64_t now) {
    std::string token = newToken();
    add(db, token, uid, now);
    // Runs after add, so the new row counts among the newest that are kept.
    db.run("DELETE FROM sessions WHERE uid = ? AND token NOT IN (SELECT token FROM sessions WHERE uid = ? ORDER BY rowid DESC LIMIT ?)",
           {uid, uid, kOfUser.limit});
    return token;
}

void Sessions::add(StateDatabase& db, const std::string& token, int64_t uid, int64_t now) {
    db.run("INSERT OR REPLACE INTO sessions(token, uid, used) VALUES(?, ?, ?)", {token, uid, now});
}

std::optional<int64_t> Sessions::owner(StateDatabase& db, const std::string& token, int64_t now) {
    std::optional<int64_t> uid;
    int64_t used = 0;
    db.each("SELECT uid, used FROM sessions WHERE token = ? AND used > ?", {token, endedBy(now)},
            [&](const StateDatabase::Row& row) {
                uid = row.integer(0);
                used = row.integer(1);
            });
    if (uid) keepAlive(db, token, used, now);
    return uid;
}

std::optional<std::string> Sessions::firstOf(StateDatabase& db, int64_t uid, int64_t now) {
    std::optional<std::string> token;
    int64_t used = 0;
    db.each("SELECT token, used FROM sessions WHERE uid = ? AND used > ? ORDER BY rowid LIMIT 1", {uid, endedBy(now)},
            [&](const StateDatabase::Row& row) {
                token = row.text(0);
                used = row.integer(1);
            });
    if (token) keepAlive(db, *token, used, now);
    return token;
}

bool Sessions::end(StateDatabase& db, const std::string& token) {
    db.run("DELETE FROM sessions WHERE token = ?", {token});
    // Counts the rows of the latest statement, so nothing may run between the two.
    return db.changes() > 0;
}

bool Sessions::endIdle(StateDatabase& db, int64_t now) {
    db.run("DELETE FROM sessions WHERE used <= ?", {endedBy(now)});
    return db.changes() > 0;
}

std::string Sessions::lines(StateDatabase& db, int64_t now) {
    std::string lines;
    db.each("SELECT uid, token FROM sessions WHERE used > ? ORDER BY rowid", {endedBy(now)}, [&](const StateDatabase::Row& row) {
        lines += std::to_string(row.integer(0)) + " " + row.text(1) + "\n";
    });
    return lines;
}

}  // namespace demo
