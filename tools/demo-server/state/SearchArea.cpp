#include "SearchArea.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ApiError.h"
#include "Call.h"
#include "Items.h"
#include "ListPages.h"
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

ListCondition SearchArea::holding(const std::string& keyword, const std::string& key, const std::string& index,
                                  const std::vector<std::string>& texts) {
    // As LIKE '%keyword%' matches (ASCII letters in either case, the rest as it is), by bytes: the
    // same rows, without LIKE's going back over a text for each place a match could start.
    ListCondition found;
    for (const auto& text : texts) {
        found.sql += (found.sql.empty() ? "" : " OR ") + ("instr(lower(" + text + "), lower(?)) > 0");
        found.args.emplace_back(keyword);
    }
    found.sql = "(" + found.sql + ")";
    // The keyword's characters, as their places in it.
    std::vector<size_t> starts;
    for (size_t i = 0; i < keyword.size(); ++i)
        if ((static_cast<unsigned char>(keyword[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() < 3) return found;
    // The rows holding each of its runs of three characters, wherever they stand and with more
    // letters folded to one case than the match above: what the index finds is matched again. A
    // run twice is asked for once, and a dozen of them at most, spread over the keyword: each
    // narrows what is matched, none widens it.
    std::vector<std::string> runs;
    const size_t count = starts.size() - 2;
    for (size_t i = 0; i < count; ++i) {
        const size_t from = starts[i], to = i + 3 < starts.size() ? starts[i + 3] : keyword.size();
        std::string run = keyword.substr(from, to - from);
        if (std::find(runs.begin(), runs.end(), run) == runs.end()) runs.push_back(std::move(run));
    }
    constexpr size_t kMostRuns = 12;
    std::string query;
    for (size_t i = 0; i < std::min(runs.size(), kMostRuns); ++i) {
        const std::string& run = runs[runs.size() <= kMostRuns ? i : i * (runs.size() - 1) / (kMostRuns - 1)];
        query += query.empty() ? "\"" : " \"";
        for (char c : run) query += c == '"' ? std::string("\"\"") : std::string(1, c);
        query += '"';
    }
    ListCondition indexed{key + " IN (SELECT rowid FROM " + index + " WHERE " + index + " MATCH ?)", {query}, {}};
    return indexed && found;
}

json SearchArea::postPage(const std::string& keyword, int64_t tag, int64_t start, int64_t size, int64_t* total) {
    ListCondition found;
    if (!keyword.empty()) {
        found = holding(keyword, "p.id", "posts_search", {"p.title", "p.summary"});
    }
    if (tag > 0) found = std::move(found) && TagsArea::postsOfTag(tag);
    json page = records_.newestPosts(found, start, size);
    *total = page["total"];
    return std::move(page["topics"]);
}

json SearchArea::goodsPage(const std::string& keyword, int64_t tag, int64_t start, int64_t size, int64_t* total) {
    ListQuery list{"goods g", "g.online = 1", {}, {{"g.id", false}}, {"goods"}};
    if (!keyword.empty()) list.narrow(holding(keyword, "g.id", "goods_search", {"g.title"}));
    if (tag > 0) list.narrow(TagsArea::goodsOfTag(tag));
    *total = context_.db.lists().count(list);
    json rows = json::array();
    for (int64_t id : context_.db.lists().ids(list, start, size))
        if (auto record = catalogue_.goodsListRecord(id)) rows.push_back(*record);
    return rows;
}

// Posts and goods holding the text, carrying the tag, or both; `type` 1 asks for the posts alone, 2
// for the goods alone (the other list comes empty, its total 0).
Reply SearchArea::everything(Call& call) {
    const std::string keyword = call.textOr("c", "", TextKind::keyword);
    const int64_t tag = call.integerOr("tagid", 0);
    const int64_t type = call.integerOr("type", 0);
    const int64_t start = call.start(), size = call.size(10);
    if (tag > 0) TagsArea::requireTag(call.db(), tag);
    int64_t posts = 0, goods = 0;
    json tdatas = json::array(), pdatas = json::array();
    if (keyword.empty() && tag <= 0) return ok({{"ttotal", 0}, {"ptotal", 0}, {"tdatas", tdatas}, {"pdatas", pdatas}});
    if (type != 2) tdatas = postPage(keyword, tag, start, size, &posts);
    if (type != 1) pdatas = goodsPage(keyword, tag, start, size, &goods);
    return ok({{"ttotal", posts}, {"ptotal", goods}, {"tdatas", tdatas}, {"pdatas", pdatas}});
}

Reply SearchArea::goods(Call& call) {
    const std::string keyword = call.textOr("c", "", TextKind::keyword);
    const int64_t tag = call.integerOr("tagid", 0);
    if (tag > 0) TagsArea::requireTag(call.db(), tag);
    int64_t total = 0;
    json list = json::array();
    if (!keyword.empty() || tag > 0) list = goodsPage(keyword, tag, call.start(), call.size(10), &total);
    return ok({{"ptotal", total}, {"ps", list}});
}

Reply SearchArea::people(Call& call) {
    const std::string keyword = call.textOr("c", "", TextKind::keyword);
    if (keyword.empty()) return ok({{"total", 0}, {"datas", json::array()}});
    const int64_t viewer = call.viewerOrNobody();
    ListQuery found{"users", "1", {}, {{"uid", false}}, {"users"}};
    found.narrow(holding(keyword, "uid", "users_search", {"nick"}));
    json list = json::array();
    for (int64_t id : call.db().lists().ids(found, call.start(), call.size(20))) list.push_back(records_.userCard(id, viewer));
    return ok({{"total", call.db().lists().count(found)}, {"datas", list}});
}

Reply SearchArea::posts(Call& call) {
    const std::string keyword = call.textOr("c", "", TextKind::keyword);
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
    const std::string name = call.textOr("name", "", TextKind::keyword);
    const int64_t start = call.start(), size = call.size(20);
    auto& db = call.db();
    json rows = json::array();
    if (items) {
        ListQuery list = Items::mostHooked();
        list.narrow(holding(name, "i.id", "items_search", {"json_extract(i.doc, '$.name')"}));
        for (int64_t id : db.lists().ids(list, start, size)) {
            const json doc = json::parse(db.text("SELECT doc FROM items WHERE id = ?", {id}).value_or(""), nullptr, false);
            if (doc.is_object()) rows.push_back({{"id", id}, {"name", doc.value("name", "")}, {"head", doc.value("head", "")}});
        }
        return ok({{"total", db.lists().count(list)}, {"article", rows}});
    }
    const ListQuery list{"tags t",
                         "t.name LIKE ? ESCAPE '\\'",
                         {pattern(name)},
                         {{"(SELECT COUNT(*) FROM post_tags p WHERE p.tagid = t.id)"}, {"t.id", false}},
                         {"tags", "post_tags"}};
    for (int64_t id : db.lists().ids(list, start, size))
        rows.push_back({{"id", id}, {"name", db.text("SELECT name FROM tags WHERE id = ?", {id}).value_or("")}});
    return ok({{"total", db.lists().count(list)}, {"ts", rows}});
}

}  // namespace demo
