#include "WriteBudget.h"

#include "ApiError.h"
#include "Call.h"

namespace demo {

namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// What the request carried: its target and body (a form's keys and values, as sent).
int64_t carried(const Request& request) {
    int64_t bytes = static_cast<int64_t>(request.target.size() + request.body.size());
    for (const auto& part : request.parts) bytes += static_cast<int64_t>(part.name.size() + part.content.size());
    return bytes;
}

}  // namespace

void WriteBudget::spend(Call& call) {
    const int64_t uid = call.viewer();
    auto& db = call.db();
    const int64_t now = call.now();
    const int64_t bytes = carried(call.request());
    int64_t since = now, records = 0, spent = 0;
    db.each("SELECT since, records, bytes FROM write_budget WHERE uid = ?", {uid}, [&](const StateDatabase::Row& row) {
        since = row.integer(0);
        records = row.integer(1);
        spent = row.integer(2);
    });
    if (now - since >= kDayMs) {
        since = now;
        records = spent = 0;
    }
    if (records + 1 > kRecordsPerDay || spent + bytes > kBytesPerDay) throw ApiError(400, "今日发布内容已达上限，请明天再试");
    db.run("INSERT OR REPLACE INTO write_budget(uid, since, records, bytes) VALUES(?, ?, ?, ?)", {uid, since, records + 1, spent + bytes});
}

}  // namespace demo
