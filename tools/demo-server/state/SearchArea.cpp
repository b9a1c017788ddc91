#include "SearchArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

void SearchArea::install(StateRouter& router) {
    router.add("home/seach.json", [this](Call& c) { return everything(c); });
    router.add("product/seach.json", [this](Call& c) { return goods(c); });
    router.add("user/seach.json", [this](Call& c) { return people(c); });
    router.add("tab/seach.json", [this](Call& c) { return posts(c); });
}

std::string SearchArea::pattern(const std::string& keyword) {
    std::string out = "%";
    for (char c : keyword) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

json SearchArea::postPage(const std::string& keyword, int64_t start, int64_t size, int64_t* total) {
    const std::string like = pattern(keyword);
    const char* match = " WHERE p.deleted = 0 AND (p.title LIKE ? ESCAPE '\\' OR p.summary LIKE ? ESCAPE '\\')";
    *total = context_.db.integer(std::string("SELECT COUNT(*) FROM posts p") + match, {like, like}).value_or(0);
    return records_.posts(std::string("SELECT ") + Records::kPostColumns + Records::kPostsFrom + match +
                              " ORDER BY p.time DESC, p.id DESC LIMIT ? OFFSET ?",
                          {like, like, size, start});
}

json SearchArea::goodsPage(const std::string& keyword, int64_t start, int64_t size, int64_t* total) {
    const std::string like = pattern(keyword);
    *total = context_.db.integer("SELECT COUNT(*) FROM goods WHERE online = 1 AND title LIKE ? ESCAPE '\\'", {like}).value_or(0);
    std::vector<int64_t> ids;
    context_.db.each("SELECT id FROM goods WHERE online = 1 AND title LIKE ? ESCAPE '\\' ORDER BY id LIMIT ? OFFSET ?",
                     {like, size, start}, [&](const StateDatabase::Row& row) { ids.push_back(row.integer(0)); });
    json list = json::array();
    for (int64_t id : ids)
        if (auto record = catalogue_.goodsListRecord(id)) list.push_back(*record);
    return list;
}

Reply SearchArea::everything(Call& call) {
    const std::string keyword = call.textOr("c", "");
    if (keyword.empty()) return Reply::fromData();
    const int64_t start = call.start(), size = call.size(10);
    int64_t posts = 0, goods = 0;
    json tdatas = postPage(keyword, start, size, &posts);
    json pdatas = goodsPage(keyword, start, size, &goods);
    return ok({{"ttotal", posts}, {"ptotal", goods}, {"tdatas", tdatas}, {"pdatas", pdatas}});
}

Reply SearchArea::goods(Call& call) {
    const std::string keyword = call.textOr("c", "");
    if (keyword.empty()) return Reply::fromData();
    int64_t total = 0;
    json list = goodsPage(keyword, call.start(), call.size(10), &total);
    return ok({{"ptotal", total}, {"ps", list}});
}

Reply SearchArea::people(Call& call) {
    const std::string keyword = call.textOr("c", "");
    if (keyword.empty()) return Reply::fromData();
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
    if (keyword.empty()) return Reply::fromData();
    int64_t total = 0;
    json list = postPage(keyword, call.start(), call.size(10), &total);
    for (auto& post : list) post["des"] = post["c"];
    return ok({{"total", total}, {"datas", list}});
}

}  // namespace demo
