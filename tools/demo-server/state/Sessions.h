#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Budget.h"
#include "StateDatabase.h"

namespace demo {

// The sessions that sign-ins begin: a token of a user's, kept alive by the requests that carry it
// and ended once it has gone kIdleMs without one (its token then asks as nobody, as a signed-out
// app's does, and the server's 401 sends the app to sign in again). Each call runs on the caller's
// hold of the database; `now` is the server's clock in ms.
class Sessions {
public:
    static constexpr int64_t kIdleMs = 30LL * 24 * 60 * 60 * 1000;
    // A use keeps a session alive by writing its time down at most this often, so that reads
    // seldom write.
    static constexpr int64_t kRefreshMs = 60LL * 60 * 1000;

    // The live sessions one user holds (their devices): a new one past them ends the oldest, so
    // the one signing in reads no refusal.
    static constexpr Budget kOfUser{.client = BudgetClient::User, .window = Budget::kHeld, .limit = 20};

    // A new session of uid, its token unguessable.
    static std::string begin(StateDatabase& db, int64_t uid, int64_t now);
    // The server knows token as a session of uid, begun now (a token it named another user by
    // now names uid).
    static void add(StateDatabase& db, const std::string& token, int64_t uid, int64_t now);
    // The owner of the live session token names, which this use keeps alive; nothing for a token
    // the server never gave, or one whose session ended.
    static std::optional<int64_t> owner(StateDatabase& db, const std::string& token, int64_t now);
    // uid's first live session (kept alive by this use), when there is one.
    static std::optional<std::string> firstOf(StateDatabase& db, int64_t uid, int64_t now);
    // Ends the session of token; whether there was one.
    static bool end(StateDatabase& db, const std::string& token);
    // Ends every session idle past kIdleMs; whether any was.
    static bool endIdle(StateDatabase& db, int64_t now);
    // Every live session, a line "UID TOKEN" each, oldest first.
    static std::string lines(StateDatabase& db, int64_t now);
};

}  // namespace demo
