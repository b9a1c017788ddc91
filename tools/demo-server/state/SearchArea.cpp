#include "SearchArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "Items.h"
#include "StateRouter.h"
#include "TagsArea.h"

namespace demo {

using json = nlohmann::json;

void SearchArea::install(StateRouter& router) {
    router.add("home/seach.json", [this](Call& c) { return everything(c); });
    router.add("product/seach.json", [this](Call& c) { return goods(c); });
    router.add("user/seach.json", [this](Call& c) { return people(c); });
    router.add("tab/seach.json", [this](Call& c) { return posts(c); });
    router.add("article/official.json", [](Call& c) { return officialNames(c, true); });
    router.add("tag/official.json", [](Call& c) { return officialNames(c, false); });
}

std::string SearchArea::pattern(const std::string& keyword) {
    std::string out = "%";
    for (char c : keyword) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

json SearchArea::postPage(const std::string& keyword, int64_t tag, int64_t start, int64_t size, int64_t* total) {
    const std::string like = pattern(keyword);
    StateDatabase::Args args;
    std::string where = " WHERE p.deleted = 0";
    if (!keyword.empty()) {
        where += " AND (p.title LIKE ? ESCAPE '\\' OR p.summary LIKE ? ESCAPE '\\')";
        args = {like, like};
    }
    if (tag > 0) where += " AND " + TagsArea::postsOfTag(tag, args);
    *total = context_.db.integer("SELECT COUNT(*) FROM posts p" + where, args).value_or(0);
    args.push_back(size);
    args.push_back(start);
    return records_.posts(std::string("SELECT ") + Records::kPostColumns + Records::kPostsFrom + where +
                              " ORDER BY p.time DESC, p.id DESC LIMIT ? OFFSET ?",
                          args);
}

json SearchArea::goodsPage(const std::string& keyword, int64_t tag, int64_t start, int64_t size, int64_t* total) {
    const std::string like = pattern(keyword);
    StateDatabase::Args args;
    std::string where = " WHERE g.online = 1";
    if (!keyword.empty()) {
        where += " AND g.title LIKE ? ESCAPE '\\'";
        args = {like};
    }
    if (tag > 0) where += " AND " + TagsArea::goodsOfTag(tag, args);
    *total = context_.db.integer("SELECT COUNT(*) FROM goods g" + where, args).value_or(0);
    args.push_back(size);
    args.push_back(start);
    std::vector<int64_t> ids;
    context_.db.each("SELECT g.id FROM goods g" + where + " ORDER BY g.id LIMIT ? OFFSET ?", args,
                     [&](const StateDatabase::Row& row) { ids.push_back(row.integer(0)); });
    json list = json::array();
    for (int64_t id : ids)
        if (auto record = catalogue_.goodsListRecord(id)) list.push_back(*record);
    return list;
}

// Posts and goods holding the text, carrying the tag, or both; `type` 1 asks for the posts alone, 2
// for the goods alone (the other list comes empty, its total 0).
Reply SearchArea::everything(Call& call) {
    const std::string keyword = call.textOr("c", "");
    const int64_t tag = call.integerOr("tagid", 0);
    const int64_t type = call.integerOr("type", 0);
    const int64_t start = call.start(), size = call.size(10);
    int64_t posts = 0, goods = 0;
    json tdatas = json::array(), pdatas = json::array();
    if (keyword.empty() && tag <= 0) return ok({{"ttotal", 0}, {"ptotal", 0}, {"tdatas", tdatas}, {"pdatas", pdatas}});
    if (type != 2) tdatas = postPage(keyword, tag, start, size, &posts);
    if (type != 1) pdatas = goodsPage(keyword, tag, start, size, &goods);
    return ok({{"ttotal", posts}, {"ptotal", goods}, {"tdatas", tdatas}, {"pdatas", pdatas}});
}

Reply SearchArea::goods(Call& call) {
    const std::string keyword = call.textOr("c", "");
    const int64_t tag = call.integerOr("tagid", 0);
    int64_t total = 0;
    json list = json::array();
    if (!keyword.empty() || tag > 0) list = goodsPage(keyword, tag, call.start(), call.size(10), &total);
    return ok({{"ptotal", total}, {"ps", list}});
}

Reply SearchArea::people(Call& call) {
    const std::string keyword = call.textOr("c", "");
    if (keyword.empty()) return ok({{"total", 0}, {"datas", json::array()}});
    const int64_t viewer = call.viewerOrNobody();
    const std::string like = pattern(keyword);
    const int64_t total = call.db().integer("SELECT COUNT(*) FROM users WHERE nick LIKE ? ESCAPE '\\'", {like}).value_or(0);
    std::vector<int64_t> ids;
    call.db().each("SELECT uid FROM users WHERE nick LIKE ? ESCAPE '\\' ORDER BY uid LIMIT ? OFFSET ?",
                   {like, call.size(20), call.start()}, [&](const StateDatabase::Row& row) { ids.push_back(row.integer(0)); });
    json list = json::array();
    for (int64_t id : ids) list.push_back(records_.userCard(id, viewer));
    return ok({{"total", total}, {"datas", list}});
}

Reply SearchArea::posts(Call& call) {
    const std::string keyword = call.textOr("c", "");
    if (keyword.empty()) return ok({{"total", 0}, {"datas", json::array()}});
    int64_t total = 0;
    json list = postPage(keyword, 0, call.start(), call.size(10), &total);
    for (auto& post : list) post["des"] = post["c"];
    return ok({{"total", total}, {"datas", list}});
}

// The items and tags a person can link to a post (article/official.json, tag/official.json): those
// whose name holds the text typed (Latin letters in either case), the most hooked items and the
// tags on most posts first; without text, all of them in that order.
Reply SearchArea::officialNames(Call& call, bool items) {
    const std::string like = pattern(call.textOr("name", ""));
    const int64_t start = call.start(), size = call.size(20);
    auto& db = call.db();
    json rows = json::array();
    int64_t total = 0;
    if (items) {
        total = db.integer("SELECT COUNT(*) FROM items WHERE json_extract(doc, '$.name') LIKE ? ESCAPE '\\'", {like}).value_or(0);
        db.each("SELECT i.id, i.doc FROM items i WHERE json_extract(i.doc, '$.name') LIKE ? ESCAPE '\\'"
                " ORDER BY " + std::string(Items::kHookedCount) + " DESC, i.id"
                " LIMIT ? OFFSET ?",
                {like, size, start}, [&](const StateDatabase::Row& row) {
                    const json doc = json::parse(row.text(1), nullptr, false);
                    if (doc.is_object())
                        rows.push_back({{"id", row.integer(0)}, {"name", doc.value("name", "")}, {"head", doc.value("head", "")}});
                });
        return ok({{"total", total}, {"article", rows}});
    }
    total = db.integer("SELECT COUNT(*) FROM tags WHERE name LIKE ? ESCAPE '\\'", {like}).value_or(0);
    db.each("SELECT t.id, t.name FROM tags t WHERE t.name LIKE ? ESCAPE '\\'"
            " ORDER BY (SELECT COUNT(*) FROM post_tags p WHERE p.tagid = t.id) DESC, t.id LIMIT ? OFFSET ?",
            {like, size, start}, [&](const StateDatabase::Row& row) { rows.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    return ok({{"total", total}, {"ts", rows}});
}

}  // namespace demo
