/*
 * Keeps a table of the media ids that records name, and decides who may name or read an uploaded
 * file. The context's mediaUploader callback tells whose a file is: no value means there is no
 * file, 0 that no user uploaded it. use and mayRead weigh that answer against the table, which
 * prepare must have made before.
 */
#include "MediaUses.h"

#include <regex>
#include <set>

#include "ApiError.h"
#include "Call.h"
#include "StateDatabase.h"
#include "UploadStore.h"

namespace demo {

void MediaUses::use(Call& call, int64_t mid) {
    const auto& uploader = call.context().mediaUploader;
    if (mid <= 0 || !uploader) return;
    const auto who = uploader(mid);
    auto& db = call.db();
    if (!who) {
        // Without a file, ids below the upload range and ids already in use pass unchanged; others
        // are refused.
        if (mid < UploadStore::kMidFloor || inUse(db, mid)) return;
        throw ApiError::mediaGone();
    }
    // Another user's file that nothing names yet is passed over without an error, so the table
    // does not open it to everyone.
    if (*who != 0 && *who != call.viewer() && !inUse(db, mid)) return;
    db.run("INSERT OR IGNORE INTO media_uses(mid) VALUES(?)", {mid});
}

void MediaUses::useList(Call& call, const std::string& mids) {
    size_t from = 0;
    // The bound includes the end: "7001," gives 7001 and an empty last piece, and an empty list
    // gives one empty piece.
    while (from <= mids.size()) {
        size_t end = mids.find(',', from);
        if (end == std::string::npos) end = mids.size();
        if (const auto mid = Call::parseInteger(mids.substr(from, end - from))) use(call, *mid);
        from = end + 1;
    }
}

bool MediaUses::inUse(StateDatabase& db, int64_t mid) {
    return db.integer("SELECT 1 FROM media_uses WHERE mid = ?", {mid}).has_value();
}

bool MediaUses::mayRead(Call& call, int64_t mid) {
    const auto& uploader = call.context().mediaUploader;
    if (!uploader) return true;
    const auto who = uploader(mid);
    if (!who) return false;
    return *who == 0 || inUse(call.db(), mid) || *who == call.viewerOrNobody();
}

void MediaUses::prepare(StateDatabase& db) {
    // An existing table ends it here, so the records are scanned once, when the table is made.
    if (db.integer("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'media_uses'")) return;
    db.run("CREATE TABLE media_uses(mid INTEGER PRIMARY KEY)");
    // The records of a state folder written before: every upload they name by its address.
    std::set<int64_t> named;
    // At most 18 digits are taken, so std::stoll cannot overflow an int64_t.
    const std::regex address("media/(\\d{1,18})");
    const auto scan = [&](const std::string& text) {
        for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it) named.insert(std::stoll((*it)[1].str()));
    };
    // COALESCE matters: joined to a NULL body, the card would become NULL too and its addresses
    // would be lost.
    for (const char* sql : {"SELECT card || ' ' || COALESCE(body, '') FROM posts", "SELECT head FROM users", "SELECT exc FROM messages",
                            "SELECT url FROM media"})
        db.each(sql, {}, [&](const StateDatabase::Row& row) { scan(row.text(0)); });
    db.each("SELECT mid, videoid FROM entries", {}, [&](const StateDatabase::Row& row) {
        for (int column : {0, 1})
            if (row.integer(column) > 0) named.insert(row.integer(column));
    });
    const std::regex number("\\d{1,18}");
    db.each("SELECT mids FROM aftersales", {}, [&](const StateDatabase::Row& row) {
        const std::string mids = row.text(0);
        for (std::sregex_iterator it(mids.begin(), mids.end(), number), end; it != end; ++it) named.insert(std::stoll(it->str()));
    });
    for (int64_t mid : named) db.run("INSERT OR IGNORE INTO media_uses(mid) VALUES(?)", {mid});
}

}  // namespace demo
