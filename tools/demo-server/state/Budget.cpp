/*
 * Counts what clients have spent by querying the budget's own table. spends() builds the shared
 * FROM and WHERE text and bound() the arguments for it; spent, freedAt and share each put their
 * own SELECT in front.
 */
#include "Budget.h"

#include "StateDatabase.h"

namespace demo {

const char* budgetColumn(BudgetClient client) {
    switch (client) {
        case BudgetClient::Address: return "address";
        case BudgetClient::Block: return "block";
        case BudgetClient::User: return "uid";
        case BudgetClient::Number: return "mobile";
        case BudgetClient::Everyone: break;
    }
    return "";
}

namespace {

// The budget's rows within the window at `now`, of `client` (bound first) unless it is Everyone's.
std::string spends(const Budget& budget) {
    // Strictly later: with a window of 1000 at now 5000, a spend at 4000 no longer counts, which
    // agrees with freedAt giving 4000 + 1000.
    std::string where = std::string(" FROM ") + budget.table + " WHERE time > ?";
    if (budget.client != BudgetClient::Everyone) where += std::string(" AND ") + budgetColumn(budget.client) + " = ?";
    if (*budget.also) where += std::string(" AND ") + budget.also;
    return where;
}

// The values must follow the order of the placeholders in spends(), and a pool has no second
// placeholder to fill.
StateDatabase::Args bound(const Budget& budget, const std::string& client, int64_t now) {
    if (budget.client == BudgetClient::Everyone) return {now - budget.window};
    return {now - budget.window, client};
}

}  // namespace

int64_t Budget::spent(StateDatabase& db, const std::string& client, int64_t now) const {
    return db.integer("SELECT COUNT(*)" + spends(*this), bound(*this, client, now)).value_or(0);
}

int64_t Budget::freedAt(StateDatabase& db, const std::string& client, int64_t now) const {
    const auto first = db.integer("SELECT MIN(time)" + spends(*this), bound(*this, client, now));
    return first ? *first + window : now;
}

Budget::Share Budget::share(StateDatabase& db, BudgetClient kind, const std::string& client, int64_t now) const {
    Share share;
    share.all = spent(db, "", now);
    db.each(std::string("SELECT ") + budgetColumn(kind) + ", COUNT(*)" + spends(*this) + " GROUP BY 1", bound(*this, "", now),
            [&](const StateDatabase::Row& row) {
                // clients starts at 1 for the asker, so its own row sets mine without adding to
                // the count: the asker and two others make 3, also when the asker has spent
                // nothing yet.
                if (row.text(0) == client) share.mine = row.integer(1);
                else ++share.clients;
            });
    return share;
}

}  // namespace demo
