#include "Items.h"

namespace demo {

using json = nlohmann::json;

std::optional<json> Items::brief(int64_t itemId) {
    std::optional<json> found;
    db_.each("SELECT doc FROM items WHERE id = ?", {itemId}, [&](const StateDatabase::Row& row) {
        const json doc = json::parse(row.text(0), nullptr, false);
        if (!doc.is_object()) return;
        found = json{{"id", itemId}, {"name", doc.value("name", "")}, {"head", doc.value("head", "")}};
    });
    return found;
}

std::optional<int64_t> Items::goodsId(int64_t itemId) {
    std::optional<int64_t> found;
    db_.each("SELECT doc FROM items WHERE id = ?", {itemId}, [&](const StateDatabase::Row& row) {
        const json doc = json::parse(row.text(0), nullptr, false);
        if (doc.is_object() && doc.contains("goods") && doc["goods"].is_number_integer()) found = doc["goods"].get<int64_t>();
    });
    if (found && !catalogue_.goodsLink(*found)) return std::nullopt;
    return found;
}

std::optional<int64_t> Items::ofGoods(int64_t goodsId) {
    if (auto item = db_.integer("SELECT id FROM items WHERE json_extract(doc, '$.goods') = ? ORDER BY id LIMIT 1", {goodsId}))
        return item;
    return db_.integer("SELECT t.item FROM goods_tags g JOIN tags t ON t.id = g.tagid JOIN items i ON i.id = t.item"
                       " WHERE g.goodsid = ? ORDER BY g.rowid LIMIT 1",
                       {goodsId});
}

json Items::goods(int64_t itemId) {
    const auto id = goodsId(itemId);
    if (!id) return nullptr;
    return catalogue_.goodsLink(*id).value_or(json());
}

std::optional<json> Items::entry(int64_t itemId, int64_t tid, int64_t viewer) {
    auto item = brief(itemId);
    if (!item) return std::nullopt;
    return json{{"a", *item}, {"p", goods(itemId)}, {"tid", tid}, {"isattention", viewer > 0 && isHooked(viewer, itemId) ? 1 : 0}};
}

bool Items::isHooked(int64_t uid, int64_t itemId) {
    return db_.integer("SELECT 1 FROM hooks WHERE uid = ? AND itemid = ?", {uid, itemId}).has_value();
}

namespace {

// The condition on a post p of being about one of the items `items` selects (its parameter
// added to args three times).
std::string postsAboutItems(const std::string& items, int64_t value, StateDatabase::Args& args) {
    for (int i = 0; i < 3; ++i) args.emplace_back(value);
    return "(p.id IN (SELECT tid FROM post_items WHERE itemid IN (" + items + "))"
           " OR p.id IN (SELECT tid FROM hooks WHERE itemid IN (" + items + ") AND tid > 0)"
           " OR p.id IN (SELECT pt.tid FROM post_tags pt JOIN tags t ON t.id = pt.tagid WHERE t.item IN (" + items + ")))";
}

}  // namespace

std::string Items::postsAbout(int64_t itemId, StateDatabase::Args& args) { return postsAboutItems("?", itemId, args); }

std::string Items::postsAboutGoods(int64_t goodsId, StateDatabase::Args& args) {
    return postsAboutItems("SELECT id FROM items WHERE json_extract(doc, '$.goods') = ?", goodsId, args);
}

}  // namespace demo
