/*
 * Turns the rows of stores, goods and skus into the records that pages, lists, links and the cart
 * show. Fixed facts come from columns, while pictures, option groups and the like come from the
 * JSON text in a goods row's doc column. Amounts are held in fen, and yuanText() makes the labels
 * for the records that carry text. The richer records build on the simpler ones: linkedGoods()
 * picks goodsLink() or buyNowLink(), and buyNowLink() joins goodsLink() with goods(). Nothing is
 * cached, so each call reads the database afresh.
 */
#include "Catalogue.h"

#include <algorithm>
#include <sstream>

namespace demo {

using json = nlohmann::json;

namespace {

// Splits a SKU's option ids at colons and skips empty pieces, so "11:21:" gives 11 and 21. The
// pieces must be numbers, as std::stoll throws on anything else.
std::vector<int64_t> optionIds(const std::string& propertis) {
    std::vector<int64_t> ids;
    std::stringstream in(propertis);
    std::string part;
    while (std::getline(in, part, ':'))
        if (!part.empty()) ids.push_back(std::stoll(part));
    return ids;
}

// The chosen option of each group, by the SKU's option ids.
json chosen(const json& standards, const std::string& propertis) {
    json out = json::array();
    if (!standards.is_array()) return out;
    // The result follows the order of the SKU's ids, not that of the groups, and an id found in no
    // group adds nothing.
    for (int64_t option : optionIds(propertis))
        for (const auto& group : standards)
            for (const auto& info : group.value("info", json::array()))
                if (info.value("id", int64_t{-1}) == option)
                    out.push_back({{"name", group.value("name", "")}, {"info", {{"name", info.value("name", "")}}}});
    return out;
}

}  // namespace

// Whole amounts drop the decimals and others show two digits: 129900 gives "1299元", 1905 gives
// "19.05元" and -50 gives "-0.50元". The sign is written first because -50 / 100 is 0 and would lose
// it.
std::string Catalogue::yuanText(int64_t fen) {
    std::string text = fen < 0 ? "-" : "";
    const int64_t magnitude = fen < 0 ? -fen : fen;
    text += std::to_string(magnitude / 100);
    if (const int64_t cents = magnitude % 100) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
    }
    return text + "元";
}

// Goods off sale are still returned, with online false, so a caller that sells must test that flag
// itself. The inner join means a SKU whose goods row is gone counts as unknown.
std::optional<Catalogue::Sku> Catalogue::sku(int64_t skuId) {
    std::optional<Sku> found;
    db_.each("SELECT s.id, s.goodsid, g.storeid, s.price, s.reserve, g.online, g.title, g.doc, s.propertis"
             " FROM skus s JOIN goods g ON g.id = s.goodsid WHERE s.id = ?",
             {skuId}, [&](const StateDatabase::Row& row) {
                 Sku sku;
                 sku.id = row.integer(0);
                 sku.goodsId = row.integer(1);
                 sku.storeId = row.integer(2);
                 sku.price = row.integer(3);
                 sku.reserve = row.integer(4);
                 sku.online = row.integer(5) != 0;
                 sku.title = row.text(6);
                 // With these arguments parse() returns a discarded value instead of throwing.
                 // That value is no object, so bad text falls back to an empty picture and no
                 // options.
                 const json doc = json::parse(row.text(7), nullptr, false);
                 sku.pic = doc.is_object() ? doc.value("pic", json::object()) : json::object();
                 sku.standards = chosen(doc.is_object() ? doc.value("standards", json::array()) : json::array(), row.text(8));
                 found = std::move(sku);
             });
    return found;
}

bool Catalogue::goodsExists(int64_t goodsId) {
    return db_.integer("SELECT 1 FROM goods WHERE id = ?", {goodsId}).has_value();
}

// Does not look at whether the goods are on sale; the record carries `online` for the caller to
// judge.
std::optional<json> Catalogue::goods(int64_t goodsId) {
    std::optional<json> found;
    db_.each("SELECT id, storeid, title, price, yprice, online, doc FROM goods WHERE id = ?", {goodsId},
             [&](const StateDatabase::Row& row) {
                 json doc = json::parse(row.text(6), nullptr, false);
                 if (!doc.is_object()) doc = json::object();
                 // The doc is the base and the columns are written over it, so a title or price
                 // inside the doc never wins over the row. Only `target` keeps the doc's value
                 // when it has one.
                 json goods = doc;
                 goods["id"] = row.integer(0);
                 goods["type"] = 3;
                 if (!goods.contains("target")) goods["target"] = 1;
                 goods["storeId"] = row.integer(1);
                 goods["title"] = row.text(2);
                 goods["price"] = yuanText(row.integer(3));
                 goods["yprice"] = yuanText(row.integer(4));
                 goods["online"] = row.integer(5);
                 goods["images"] = json::array({doc.value("pic", json::object())});
                 found = goods;
             });
    // Unknown goods end here, before the stock and store are looked up.
    if (!found) return found;
    json skus = json::array();
    int64_t reserve = 0;
    db_.each("SELECT id, propertis, price, reserve FROM skus WHERE goodsid = ? ORDER BY id", {goodsId},
             [&](const StateDatabase::Row& row) {
                 skus.push_back({{"id", row.integer(0)}, {"propertis", row.text(1)}, {"price", row.integer(2)},
                                 {"reserve", row.integer(3)}});
                 // The goods' stock is the sum over its SKUs: 3 and 5 left make 8.
                 reserve += row.integer(3);
             });
    (*found)["skus"] = skus;
    (*found)["reserve"] = reserve;
    // The local variable hides the method of the same name, hence this->.
    json store = this->store((*found)["storeId"].get<int64_t>());
    store["productCount"] = storeGoodsCount((*found)["storeId"].get<int64_t>());
    (*found)["store"] = store;
    return found;
}

// Prices stay integers in fen here, unlike the text labels of goods(). The left join keeps goods
// whose store row is missing and gives them an empty store name, and goods without SKUs get a
// stock of 0.
std::optional<json> Catalogue::goodsListRecord(int64_t goodsId) {
    std::optional<json> found;
    db_.each("SELECT g.id, g.storeid, g.title, g.price, g.yprice, g.doc, COALESCE(s.name, ''),"
             " (SELECT COALESCE(SUM(reserve), 0) FROM skus WHERE goodsid = g.id)"
             " FROM goods g LEFT JOIN stores s ON s.id = g.storeid WHERE g.id = ?",
             {goodsId}, [&](const StateDatabase::Row& row) {
                 const json doc = json::parse(row.text(5), nullptr, false);
                 found = json{{"productid", row.integer(0)},
                              {"id", row.integer(0)},
                              {"name", row.text(2)},
                              {"title", row.text(2)},
                              {"price", row.integer(3)},
                              {"oprice", row.integer(4)},
                              {"pic", doc.is_object() ? doc.value("pic", json::object()) : json::object()},
                              {"storeid", row.integer(1)},
                              {"storename", row.text(6)},
                              {"sales", 0},
                              {"stock", row.integer(7)},
                              {"channel", row.text(6)},
                              {"type", 1},
                              {"target", doc.is_object() ? doc.value("target", 1) : 1},
                              {"identify", "正品保障"},
                              {"c", doc.is_object() ? doc.value("c", "") : ""}};
             });
    return found;
}

// The condition on `online` is what makes off-sale goods come back as nothing, which linkedGoods()
// relies on to drop their blocks.
std::optional<json> Catalogue::goodsLink(int64_t goodsId) {
    std::optional<json> found;
    db_.each("SELECT g.title, g.price, g.doc, COALESCE(s.name, '') FROM goods g LEFT JOIN stores s ON s.id = g.storeid"
             " WHERE g.id = ? AND g.online = 1",
             {goodsId}, [&](const StateDatabase::Row& row) {
                 const json doc = json::parse(row.text(2), nullptr, false);
                 found = json{{"id", goodsId},
                              {"target", 0},
                              {"type", 0},
                              {"title", row.text(0)},
                              {"price", yuanText(row.integer(1))},
                              {"pic", doc.is_object() ? doc.value("pic", json::object()) : json::object()},
                              {"channel", row.text(3)},
                              {"c", doc.is_object() ? doc.value("c", "") : ""}};
             });
    return found;
}

// Both records are needed: goodsLink() refuses goods off sale, and goods() supplies the SKUs and
// option groups. Goods without a SKU give nothing.
std::optional<json> Catalogue::buyNowLink(int64_t goodsId) {
    auto link = goodsLink(goodsId);
    const auto record = goods(goodsId);
    if (!link || !record || (*record)["skus"].empty()) return std::nullopt;
    json groups[2] = {json::array(), json::array()};
    size_t group = 0;
    for (const auto& standard : record->value("standards", json::array())) {
        // The sheet has room for two groups, so a third is ignored; with a single group `standard`
        // stays an empty array.
        if (group == 2) break;
        for (const auto& info : standard.value("info", json::array()))
            groups[group].push_back({{"id", info.value("id", int64_t{0})}, {"c", info.value("name", "")}});
        ++group;
    }
    (*link)["type"] = 1;
    (*link)["target"] = 1;
    (*link)["color"] = groups[0];
    (*link)["standard"] = groups[1];
    return link;
}

// Blocks keep their order, and those that are not goods blocks pass through untouched. Anything
// but an array gives an empty array.
json Catalogue::linkedGoods(json blocks) {
    json out = json::array();
    if (!blocks.is_array()) return out;
    for (auto& block : blocks) {
        if (block.is_object() && block.value("t", 0) == 4) {
            const json product = block.value("product", json::object());
            // A trial names no goods of the catalogue, so looking up its id could drop the block
            // or replace it with unrelated goods.
            const bool trial = product.is_object() && product.value("target", 0) == 1 && product.value("type", 0) == 2;
            if (!trial) {
                const int64_t id = product.is_object() ? product.value("id", int64_t{0}) : 0;
                // The type is read from the stored block, before its product is replaced by the
                // fresh link.
                auto link = product.is_object() && product.value("type", 0) == 1 ? buyNowLink(id) : goodsLink(id);
                if (!link) continue;
                block["product"] = *link;
            }
        }
        out.push_back(std::move(block));
    }
    return out;
}

std::string Catalogue::formerPrice(int64_t goodsId) {
    std::string former;
    db_.each("SELECT price, yprice FROM goods WHERE id = ?", {goodsId}, [&](const StateDatabase::Row& row) {
        // Only a strictly higher former price counts: 159900 against a price of 129900 gives
        // "1599元", while equal prices give "".
        if (row.integer(1) > row.integer(0)) former = yuanText(row.integer(1));
    });
    return former;
}

// An unknown store still yields every field, with empty name and image, so callers such as
// delivery() can read `name` without a check.
json Catalogue::store(int64_t storeId) {
    json store = {{"id", storeId}, {"name", ""}, {"head", {{"img", ""}}}};
    db_.each("SELECT name, head FROM stores WHERE id = ?", {storeId}, [&](const StateDatabase::Row& row) {
        store["name"] = row.text(0);
        store["head"] = {{"img", row.text(1)}};
    });
    return store;
}

int64_t Catalogue::storeGoodsCount(int64_t storeId) {
    // The alias g is required, because kSoldHere refers to g.id.
    return db_.integer("SELECT COUNT(*) FROM goods g WHERE storeid = ? AND " + std::string(kSoldHere), {storeId}).value_or(0);
}

int64_t Catalogue::storeFreight(int64_t storeId) {
    // Fen; an unknown store gives 0, which delivery() words as free delivery.
    return db_.integer("SELECT freight FROM stores WHERE id = ?", {storeId}).value_or(0);
}

std::string Catalogue::storeExpress(int64_t storeId) {
    return db_.text("SELECT express FROM stores WHERE id = ?", {storeId}).value_or("");
}

json Catalogue::storeHome(int64_t storeId) {
    // Text that does not parse to an object becomes an empty one, so storeFollowers() can call
    // value() on the result.
    json page = json::parse(db_.meta("storePage." + std::to_string(storeId)), nullptr, false);
    return page.is_object() ? page : json::object();
}

int64_t Catalogue::storeFollowers(int64_t storeId) {
    // The stored figure is a starting count and the follow rows are added to it: 120 plus 3 rows
    // gives 123.
    return storeHome(storeId).value("care", int64_t{0}) +
           db_.integer("SELECT COUNT(*) FROM store_follows WHERE storeid = ?", {storeId}).value_or(0);
}

ListQuery Catalogue::storeGoods(int64_t storeId) {
    // The list of tables includes skus because the condition reads it in its subquery.
    return {"goods g", "g.storeid = ? AND " + std::string(kSoldHere), {storeId}, {{"g.id", false}}, {"goods", "skus"}};
}

// A freight of 1000 reads "运费10元"; zero reads "包邮".
std::string Catalogue::delivery(int64_t storeId) {
    const int64_t freight = storeFreight(storeId);
    return "由" + store(storeId)["name"].get<std::string>() + "发货，" + storeExpress(storeId) + "，" +
           (freight > 0 ? "运费" + yuanText(freight) : std::string("包邮")) + "。";
}

std::optional<int64_t> Catalogue::skuFor(int64_t goodsId, const std::vector<int64_t>& options) {
    std::vector<std::pair<int64_t, std::vector<int64_t>>> skus;
    db_.each("SELECT id, propertis FROM skus WHERE goodsid = ?", {goodsId},
             [&](const StateDatabase::Row& row) { skus.emplace_back(row.integer(0), optionIds(row.text(1))); });
    // A lone SKU is returned whatever options were passed, even none.
    if (skus.size() == 1) return skus.front().first;
    for (const auto& [id, ids] : skus) {
        bool all = true;
        // A zero stands for a group without a choice and is skipped. Options 11 and 0 match a SKU
        // with "11:21" but not one with "12:21".
        for (int64_t option : options)
            if (option != 0 && std::find(ids.begin(), ids.end(), option) == ids.end()) all = false;
        // With zeros only, or no options, the test above holds for every SKU; this one keeps the
        // first from being taken without a choice.
        const bool any = std::any_of(options.begin(), options.end(), [](int64_t o) { return o != 0; });
        if (all && any) return id;
    }
    return std::nullopt;
}

}  // namespace demo
