#include "WriteBudget.h"

#include <string>

#include "AccountStanding.h"
#include "ApiError.h"
#include "Call.h"

namespace demo {

namespace {

constexpr int64_t kDayMs = WriteBudget::kDayMs;

// What the request carried: its target and body (a form's keys and values, as sent).
int64_t carried(const Request& request) {
    int64_t bytes = static_cast<int64_t>(request.target.size() + request.body.size());
    for (const auto& part : request.parts) bytes += static_cast<int64_t>(part.name.size() + part.content.size());
    return bytes;
}

// The tally of one client of a budget's window: since when, records, bytes (a window starts at the
// client's first counted act).
struct Day {
    int64_t since, records = 0, bytes = 0;
};

Day dayOf(StateDatabase& db, const char* table, const Budget& budget, const StateDatabase::Arg& client, int64_t now) {
    Day day{now};
    db.each(std::string("SELECT since, records, bytes FROM ") + table + " WHERE " + budgetColumn(budget.client) + " = ?", {client},
            [&](const StateDatabase::Row& row) { day = {row.integer(0), row.integer(1), row.integer(2)}; });
    if (now - day.since >= budget.window) day = {now};
    return day;
}

// The new accounts' part of the state, a pool held now: half of its most, up to three quarters for
// blocks within their fair share. Their share divides the day's writes among the blocks that wrote
// today (the state's pages are no sum of what its clients hold, so no limit is divided).
Budget newAccountsPart(StateDatabase& db) {
    const int64_t most = db.mostBytes();
    return {.client = BudgetClient::Everyone, .window = Budget::kHeld, .limit = most / 2, .refusal = "服务器存储空间不足,请稍后再试",
            .ceiling = most / 4 * 3};
}

// Whether new accounts of `block` may add to the state (see WriteBudget).
bool withinNewAccountsPart(StateDatabase& db, const Budget& part, const std::string& block, int64_t now) {
    const int64_t used = db.usedBytes();
    if (part.allows(used)) return true;
    if (used + 1 > part.ceiling || block.empty()) return false;
    int64_t blocks = 0, total = 0, mine = 0;
    db.each("SELECT block, bytes FROM block_writes WHERE since > ?", {now - kDayMs}, [&](const StateDatabase::Row& row) {
        ++blocks;
        total += row.integer(1);
        if (row.text(0) == block) mine = row.integer(1);
    });
    return mine * blocks < total || mine == 0;
}

}  // namespace

void WriteBudget::spend(Call& call) {
    const int64_t uid = call.viewer();
    auto& db = call.db();
    const int64_t now = call.now();
    const int64_t bytes = carried(call.request());
    const AccountStanding standing = AccountStanding::of(db, uid, now);
    const Day mine = dayOf(db, "write_budget", kRecordsOfUser, uid, now);
    const auto spend = [&](const Day& day, const Budget& records, const Budget& carriedBytes) {
        if (!records.allows(day.records)) throw ApiError(400, records.refusal);
        if (!carriedBytes.allows(day.bytes, bytes)) throw ApiError(400, carriedBytes.refusal);
    };
    spend(mine, kRecordsOfUser, kBytesOfUser);
    if (const Budget part = newAccountsPart(db); !standing.established && !withinNewAccountsPart(db, part, standing.block, now))
        throw ApiError(507, part.refusal);
    if (!standing.block.empty()) {
        const Day block = dayOf(db, "block_writes", kRecordsOfBlock, standing.block, now);
        spend(block, kRecordsOfBlock, kBytesOfBlock);
        db.run("INSERT OR REPLACE INTO block_writes(block, since, records, bytes) VALUES(?, ?, ?, ?)",
               {standing.block, block.since, block.records + 1, block.bytes + bytes});
        db.run("DELETE FROM block_writes WHERE since <= ?", {now - kDayMs});
    }
    db.run("INSERT OR REPLACE INTO write_budget(uid, since, records, bytes) VALUES(?, ?, ?, ?)", {uid, mine.since, mine.records + 1, mine.bytes + bytes});
}

}  // namespace demo
