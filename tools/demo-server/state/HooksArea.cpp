/*
 * Answers the requests that hook or unhook an item and those that page through a user's hooked
 * items. The list handlers check the user, and byCategory the category too, before hooked() reads
 * a page; hook() writes its change first and then uses the same hooked() for the figures of its
 * reply. The rows live in the hooks table, and Items turns each into the record the app reads.
 */
#include "HooksArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "ListPages.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

namespace {

// A user's hooked items are there to list only for a user the server holds.
void requireUser(Call& call, int64_t uid) {
    if (!call.db().integer("SELECT 1 FROM users WHERE uid = ?", {uid})) throw ApiError::notFound("用户不存在");
}

}  // namespace

void HooksArea::install(StateRouter& router) {
    router.add("article/attention.json", [this](Call& c) { return hook(c); });
    router.add("article/getByCategory.json", [this](Call& c) { return byCategory(c); });
    router.add("article/getMore.json", [this](Call& c) { return more(c); });
}

// Works in two steps: the list query picks the ids of one page, then a second query fetches the
// posts they were hooked from. total is counted before the page is cut, and it still includes a
// hook whose item gives no entry below.
json HooksArea::hooked(int64_t uid, int64_t category, int64_t start, int64_t size, int64_t* total) {
    auto& db = context_.db;
    const ListQuery hooked{"hooks h JOIN items i ON i.id = h.itemid", "h.uid = ? AND (? = 0 OR i.category = ?)",
                           {uid, category, category}, {{"h.time"}, {"h.itemid", false}}, {"hooks", "items"}};
    *total = db.lists().count(hooked);
    json list = json::array();
    // uid goes in first because its placeholder stands before those of the ids.
    StateDatabase::Args args{uid};
    const std::string ids = ListPages::placeholders(db.lists().ids(hooked, start, size), args);
    // IN does not keep the order of its ids, so the list's order is repeated here and the two must
    // stay alike.
    db.each("SELECT h.itemid, h.tid FROM hooks h WHERE h.uid = ? AND h.itemid IN (" + ids + ") ORDER BY h.time DESC, h.itemid", args,
            [&](const StateDatabase::Row& row) {
                auto entry = items_.entry(row.integer(0), row.integer(1), 0);
                if (!entry) return;
                // The entry is made for viewer 0, so this flag would say 0 for an item that is
                // hooked.
                entry->erase("isattention");
                list.push_back(std::move(*entry));
            });
    return list;
}

Reply HooksArea::hook(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t item = call.id("articleid");
    const int64_t type = call.integer("type");
    if (type != 1 && type != 2) throw ApiError::badParameter();
    auto& db = call.db();
    if (!db.integer("SELECT 1 FROM items WHERE id = ?", {item})) throw ApiError::notFound("物品不存在");
    if (type == 1)
        db.run("INSERT OR REPLACE INTO hooks VALUES(?, ?, ?, ?)", {viewer, item, call.integerOr("tid", 0), call.now()});
    else
        db.run("DELETE FROM hooks WHERE uid = ? AND itemid = ?", {viewer, item});
    // Read after the write, so the count and pictures below include this change.
    json envelope = call.fileEnvelope();
    // The overlay counts the items this user is hooked on and pictures the latest few of them.
    int64_t total = 0;
    json latest = json::array();
    for (const auto& entry : hooked(viewer, 0, 0, 3, &total)) latest.push_back(entry.value("a", json::object()));
    envelope["attachment"]["c"] = total;
    envelope["attachment"]["articles"] = latest;
    envelope["message"] = type == 1 ? "已加入我的种草清单" : "已移出我的种草清单";
    return Reply::json(envelope);
}

Reply HooksArea::byCategory(Call& call) {
    const int64_t uid = call.has("uid") ? call.id("uid") : call.viewer();
    requireUser(call, uid);
    // Category 0 is every category.
    const int64_t category = call.integerOr("categoryid", 0);
    if (category != 0 && !call.db().integer("SELECT 1 FROM categories WHERE id = ?", {category}))
        throw ApiError::notFound("分类不存在");
    int64_t total = 0;
    json list = hooked(uid, category, call.start(), call.size(10), &total);
    return ok({{"total", total}, {"articles", list}});
}

Reply HooksArea::more(Call& call) {
    const int64_t uid = call.has("touid") ? call.id("touid") : call.viewer();
    requireUser(call, uid);
    int64_t total = 0;
    json list = hooked(uid, 0, call.start(), call.size(21), &total);
    return ok({{"total", total}, {"articles", list}});
}

}  // namespace demo
