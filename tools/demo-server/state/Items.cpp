/*
 * Reads items out of the state's tables and ties each to the goods, posts, tags and circle around
 * it. An item's name, picture and own goods sit in its JSON doc, while hooks, owners and tags are
 * rows of their own. entry() builds on brief(), goods() and isHooked() for one list row. The
 * static methods run nothing: they return SQL text or a ListQuery for a caller's query, which has
 * to use the aliases and argument order they expect.
 */
#include "Items.h"

namespace demo {

using json = nlohmann::json;

std::optional<json> Items::brief(int64_t itemId) {
    std::optional<json> found;
    db_.each("SELECT doc FROM items WHERE id = ?", {itemId}, [&](const StateDatabase::Row& row) {
        // With exceptions off, a doc that does not parse comes back as a discarded value, which is
        // no object, so the item counts as unknown.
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
    // Goods the catalogue gives no link for count as none, so callers need not check again.
    if (found && !catalogue_.goodsLink(*found)) return std::nullopt;
    return found;
}

std::optional<int64_t> Items::ofGoods(int64_t goodsId) {
    if (auto item = db_.integer("SELECT id FROM items WHERE json_extract(doc, '$.goods') = ? ORDER BY id LIMIT 1", {goodsId}))
        return item;
    // The join on items drops tags that name no held item; rowid order makes the goods' earliest
    // tag row win.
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
    // The viewer test comes first, so viewer 0 gets 0 without a query.
    return json{{"a", *item}, {"p", goods(itemId)}, {"tid", tid}, {"isattention", viewer > 0 && isHooked(viewer, itemId) ? 1 : 0}};
}

bool Items::isHooked(int64_t uid, int64_t itemId) {
    return db_.integer("SELECT 1 FROM hooks WHERE uid = ? AND itemid = ?", {uid, itemId}).has_value();
}

// Needs the items table under the alias i. A doc figure of 120 with 3 rows in hooks gives 123; a
// doc without the figure counts from 0.
const char* const Items::kHookedCount =
    "(COALESCE(json_extract(i.doc, '$.hooked'), 0) + (SELECT COUNT(*) FROM hooks hk WHERE hk.itemid = i.id))";

int64_t Items::hookedCount(int64_t itemId) {
    return db_.integer(std::string("SELECT ") + kHookedCount + " FROM items i WHERE i.id = ?", {itemId}).value_or(0);
}

int64_t Items::verifiedCount(int64_t itemId) {
    return db_.integer("SELECT COUNT(*) FROM owned WHERE itemid = ?", {itemId}).value_or(0);
}

std::optional<int64_t> Items::circle(int64_t itemId) {
    // Both joins are inner, so a missing category or circle row leaves the item without a circle.
    return db_.integer("SELECT c.id FROM items i JOIN categories k ON k.id = i.category JOIN circles c ON c.id = k.circle"
                       " WHERE i.id = ?",
                       {itemId});
}

std::string Items::postsAbout(int64_t itemId, StateDatabase::Args& args) {
    // postIdsAbout() repeats its expression three times, so a lone placeholder needs the id bound
    // three times. Adding a source of posts there means changing this count and the one in
    // postsAboutGoods().
    for (int i = 0; i < 3; ++i) args.emplace_back(itemId);
    return postsAbout("?");
}

std::string Items::postIdsAbout(const std::string& items) {
    // tid 0 marks a hook made through no post. UNION ALL may repeat an id, which does not matter
    // inside IN.
    return "SELECT tid FROM post_items WHERE itemid IN (" + items + ")"
           " UNION ALL SELECT tid FROM hooks WHERE itemid IN (" + items + ") AND tid > 0"
           " UNION ALL SELECT pt.tid FROM post_tags pt JOIN tags t ON t.id = pt.tagid WHERE t.item IN (" + items + ")";
}

// One list of ids, not three alternatives: SQLite reads the few posts the list names by their ids,
// where three ORed lists make it scan every post.
std::string Items::postsAbout(const std::string& items) {
    return "p.id IN (" + postIdsAbout(items) + ")";
}

std::string Items::postsAboutGoods(int64_t goodsId, StateDatabase::Args& args) {
    for (int i = 0; i < 3; ++i) args.emplace_back(goodsId);
    return postsAbout("SELECT id FROM items WHERE json_extract(doc, '$.goods') = ?");
}

std::vector<int64_t> Items::goodsOffering(int64_t itemId) {
    std::vector<int64_t> ids;
    const auto own = goodsId(itemId);
    if (own) ids.push_back(*own);
    // A goods item that is another item's own (another brand's kettle under the tag 手冲壶) is that item's.
    db_.each("SELECT DISTINCT g.id FROM goods g JOIN goods_tags gt ON gt.goodsid = g.id JOIN tags t ON t.id = gt.tagid"
             " WHERE t.item = ? AND g.online = 1"
             " AND NOT EXISTS (SELECT 1 FROM items o WHERE o.id != ? AND json_extract(o.doc, '$.goods') = g.id) ORDER BY g.id",
             {itemId, itemId}, [&](const StateDatabase::Row& row) {
                 // The own goods already lead the list. With own goods 7 and tagged goods 3, 7 and
                 // 9, the result is 7, 3, 9.
                 if (!own || row.integer(0) != *own) ids.push_back(row.integer(0));
             });
    return ids;
}

std::vector<json> Items::words(int64_t itemId) {
    std::vector<json> words;
    // For an array, json_each's key is the index, so this keeps the doc's order.
    db_.each("SELECT t.id, t.name FROM items i, json_each(i.doc, '$.words') w JOIN tags t ON t.id = w.value"
             " WHERE i.id = ? ORDER BY w.key",
             {itemId}, [&](const StateDatabase::Row& row) { words.push_back({{"id", row.integer(0)}, {"name", row.text(1)}}); });
    return words;
}

ListQuery Items::goodsOfWord(int64_t word) {
    // Only tags directly under the word count, not those deeper down; the word is bound once for
    // itself and once as parent.
    return {"goods g",
            "g.online = 1 AND g.id IN (SELECT goodsid FROM goods_tags WHERE tagid = ? OR tagid IN (SELECT id FROM tags WHERE parent = ?))",
            {word, word},
            {{"g.id", false}},
            {"goods", "goods_tags", "tags"}};
}

}  // namespace demo
