#include "Budget.h"

#include "StateDatabase.h"

namespace demo {

namespace {

std::string spends(const Budget& budget) {
    return std::string(" FROM ") + budget.table + " WHERE " + budget.key + " = ? AND time > ?" + (*budget.also ? " AND " : "") +
           budget.also;
}

}  // namespace

int64_t Budget::spent(StateDatabase& db, const std::string& client, int64_t now) const {
    return db.integer("SELECT COUNT(*)" + spends(*this), {client, now - window}).value_or(0);
}

int64_t Budget::freedAt(StateDatabase& db, const std::string& client, int64_t now) const {
    const auto first = db.integer("SELECT MIN(time)" + spends(*this), {client, now - window});
    return first ? *first + window : now;
}

}  // namespace demo
