#include "GoodsArea.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ApiError.h"
#include "Call.h"
#include "ListPages.h"
#include "StateRouter.h"
#include "TagsArea.h"
#include "WebPagesArea.h"

namespace demo {

using json = nlohmann::json;

namespace {
constexpr int64_t kReviewsOnPage = 5;
constexpr int64_t kStoreGoodsOnPage = 6;
constexpr int64_t kLikeGoods = 4;
constexpr int64_t kPostsOnGoodsPage = 2;
}  // namespace

void GoodsArea::install(StateRouter& router) {
    router.add("product/info1698.json", [this](Call& c) { return goodsPage(c); });
    router.add("product/getBaseInfo.json", [this](Call& c) { return baseInfo(c); });
    router.add("product/info.json", [this](Call& c) { return editorialPage(c); });
    router.add("product/browse.json", [this](Call& c) { return browsed(c); });
    router.add("product/home.json", [this](Call& c) { return goodsHome(c); });
    router.add("product/byGrading.json", [this](Call& c) { return gradingGoods(c); });
    router.add("product/theme.json", [this](Call& c) { return themeGoods(c); });
    router.add("product/mycheap.json", [this](Call& c) { return cheaper(c); });
    router.add("product/getByArticleWord.json", [this](Call& c) { return wordGoods(c); });
    router.add("shop/home.json", [this](Call& c) { return mallTab(c); });
    router.add("product/collect.json", [this](Call& c) { return favourite(c); });
    router.add("product/myCollect.json", [this](Call& c) { return favourites(c); });
    router.add("pa/list.json", [this](Call& c) { return reviews(c); });
    router.add("store/home.json", [this](Call& c) { return storeHome(c); });
    router.add("store/edit.json", [this](Call& c) { return followStore(c); });
    router.add("store/list.json", [this](Call& c) { return followedStores(c); });
}

json GoodsArea::reviewPage(int64_t goodsId, int64_t start, int64_t size, int64_t* total) {
    auto& db = context_.db;
    const ListQuery reviews{"reviews", "goodsid = ?", {goodsId}, {{"time"}, {"id"}}, {"reviews"}};
    *total = db.lists().count(reviews);
    json page = json::array();
    StateDatabase::Args args;
    const std::string ids = ListPages::placeholders(db.lists().ids(reviews, start, size), args);
    db.each("SELECT r.uid, r.c, r.skuid, r.star, r.time, u.levelpic FROM reviews r LEFT JOIN users u ON u.uid = r.uid"
            " WHERE r.id IN (" + ids + ") ORDER BY r.time DESC, r.id DESC",
            args, [&](const StateDatabase::Row& row) {
                json user = records_.user(row.integer(0));
                user["levelpic"] = row.isNull(5) ? "" : row.text(5);
                auto sku = catalogue_.sku(row.integer(2));
                page.push_back({{"user", user},
                                {"c", row.text(1)},
                                {"star", row.integer(3)},
                                {"ct", row.integer(4)},
                                {"standards", sku ? sku->standards : json::array()}});
            });
    return page;
}

Reply GoodsArea::goodsPage(Call& call) {
    const int64_t goodsId = call.id("productid");
    auto goods = catalogue_.goods(goodsId);
    if (!goods || (*goods)["skus"].empty()) throw ApiError::notFound("商品不存在");
    json envelope = call.fileEnvelope();
    json& page = envelope["attachment"];
    const json dataRecord = page.value("pinfo", json::object());
    const bool sameGoods = dataRecord.value("id", int64_t{-1}) == goodsId;
    json pinfo = *goods;
    const int64_t viewer = call.viewerOrNobody();
    // The item it offers, and whether the viewer is hooked on it.
    const auto item = items_.ofGoods(goodsId);
    if (item) pinfo["articleid"] = *item;
    pinfo["isattention"] = item && viewer > 0 && items_.isHooked(viewer, *item) ? 1 : 0;
    if (sameGoods && dataRecord.contains("images")) pinfo["images"] = dataRecord["images"];
    pinfo["ti"] = sameGoods && dataRecord.contains("ti")
                      ? catalogue_.linkedGoods(records_.linkedPosts(dataRecord["ti"]))
                      : json::array({{{"t", 1}, {"c", pinfo["title"]}, {"title", 1}},
                                     {{"t", 1}, {"c", pinfo.value("c", std::string()) + "，下单后48小时内发货。"}}});
    page["pinfo"] = pinfo;
    // The newest posts about the items it offers.
    page["ptopic"] = records_.newestPosts(Items::postsAboutGoods(goodsId), 0, kPostsOnGoodsPage)["topics"];
    json others = json::array();
    call.db().each("SELECT id FROM goods g WHERE storeid = ? AND id != ? AND online = 1 AND " + std::string(Catalogue::kSoldHere) +
                       " ORDER BY id LIMIT ?",
                   {(*goods)["storeId"].get<int64_t>(), goodsId, kStoreGoodsOnPage}, [&](const StateDatabase::Row& row) {
                       if (auto other = catalogue_.goods(row.integer(0)))
                           others.push_back({{"id", (*other)["id"]}, {"target", 1}, {"type", 3}, {"title", (*other)["title"]},
                                             {"price", (*other)["price"]}, {"reserve", (*other)["reserve"]}, {"pic", (*other)["pic"]}});
                   });
    page["pproduct"] = others;
    int64_t total = 0;
    page["appraises"] = reviewPage(goodsId, 0, kReviewsOnPage, &total);
    page["appraisetotal"] = total;
    page["share"] = WebPagesArea::goodsPage(goodsId);
    return Reply::json(envelope);
}

Reply GoodsArea::baseInfo(Call& call) {
    const int64_t goodsId = call.id("productid");
    auto goods = catalogue_.goods(goodsId);
    auto record = catalogue_.goodsListRecord(goodsId);
    if (!goods || !record) throw ApiError::notFound("商品不存在");
    json skus = json::array();
    for (const auto& s : (*goods)["skus"]) {
        auto sku = catalogue_.sku(s["id"].get<int64_t>());
        std::string name;
        for (const auto& chosen : sku->standards) name += (name.empty() ? "" : " ") + chosen["info"]["name"].get<std::string>();
        skus.push_back({{"skuId", sku->id}, {"name", name}, {"price", sku->price}, {"stock", sku->reserve}});
    }
    (*record)["skus"] = skus;
    return ok(*record);
}

// A goods item's editorial page, from its record: its head (picture, title, price, note, store),
// its body (the record's own blocks, their goods and posts as the state has them, else what the
// record tells: its options with their prices, its tags, its delivery), the item it offers with the
// users verified to own it, and goods like it.
Reply GoodsArea::editorialPage(Call& call) {
    const int64_t goodsId = call.id("productid");
    auto goods = catalogue_.goods(goodsId);
    if (!goods) throw ApiError::notFound("商品不存在");
    const int64_t viewer = call.viewerOrNobody();
    json pinfo = *goods;
    json body = pinfo.contains("body") && pinfo["body"].is_array() ? pinfo["body"] : json();
    pinfo.erase("body");
    // The head is wide: the goods drawn whole at its shape where the record has that picture.
    if (pinfo.contains("headPic") && pinfo["headPic"].is_object()) pinfo["pic"] = pinfo["headPic"];
    pinfo.erase("headPic");
    const bool sold = !pinfo["skus"].empty();
    // Goods with options open the store's sheet; the others, sold elsewhere, their page there.
    pinfo["type"] = sold ? 3 : 0;
    pinfo["target"] = 1;
    pinfo["channel"] = pinfo["store"]["name"];
    // Goods sold elsewhere are bought on their store's own shop page, which the signed-in user
    // reaches as its buyer (the seed's visitor, whom every device is before signing in, buys nothing).
    const bool visitor = Call::parseInteger(call.db().meta("visitor")) == viewer;
    if (!pinfo.contains("url")) pinfo["url"] = WebPagesArea::storeShopPage(goodsId, visitor ? 0 : viewer);
    pinfo["stock"] = pinfo["reserve"];
    pinfo["store"]["isrz"] = catalogue_.storeHome(pinfo["storeId"].get<int64_t>()).value("isrz", int64_t{0});
    pinfo["iscoll"] =
        viewer > 0 && call.db().integer("SELECT 1 FROM goods_favourites WHERE goodsid = ? AND uid = ?", {goodsId, viewer}) ? 1 : 0;
    const auto item = items_.ofGoods(goodsId);
    if (item) pinfo["articleid"] = *item;
    pinfo["ti"] = body.is_array() ? catalogue_.linkedGoods(records_.linkedPosts(std::move(body))) : describedBlocks(goodsId, *goods, item);
    verifiedOwners(call, pinfo);
    return ok({{"pinfo", pinfo}, {"push", likeGoods(goodsId)}, {"share", WebPagesArea::goodsPage(goodsId)}});
}

// The body of goods without one of their own: their options and the price of each, their tags, the
// goods that offer their item when those are others, and how the store delivers them.
json GoodsArea::describedBlocks(int64_t goodsId, const json& goods, const std::optional<int64_t>& item) {
    json blocks = json::array();
    std::string options;
    for (const auto& s : goods["skus"]) {
        auto sku = catalogue_.sku(s["id"].get<int64_t>());
        if (!sku) continue;
        std::string name;
        for (const auto& chosen : sku->standards) name += (name.empty() ? "" : " ") + chosen["info"]["name"].get<std::string>();
        options += (options.empty() ? "" : "\n") + (name.empty() ? goods["title"].get<std::string>() : name) + "：" +
                   Catalogue::yuanText(sku->price);
    }
    if (!options.empty()) {
        blocks.push_back({{"t", 1}, {"c", "可选款式"}, {"title", 1}});
        blocks.push_back({{"t", 1}, {"c", options}});
    }
    std::string tags;
    context_.db.each("SELECT t.name FROM goods_tags g JOIN tags t ON t.id = g.tagid WHERE g.goodsid = ? ORDER BY g.rowid", {goodsId},
                     [&](const StateDatabase::Row& row) { tags += (tags.empty() ? "" : "、") + row.text(0); });
    if (!tags.empty()) blocks.push_back({{"t", 1}, {"c", "标签：" + tags}});
    if (item) {
        const auto offered = items_.goodsId(*item);
        if (offered && *offered != goodsId)
            if (auto link = catalogue_.goodsLink(*offered)) blocks.push_back({{"t", 4}, {"product", *link}});
    }
    blocks.push_back({{"t", 1}, {"c", catalogue_.delivery(goods["storeId"].get<int64_t>())}});
    return blocks;
}

// Goods like the given ones, those sharing the most tags with them first, then those of their
// category; on sale, each once, never the goods themselves.
json GoodsArea::likeGoods(int64_t goodsId) {
    json list = json::array();
    std::vector<int64_t> ids;
    context_.db.each("SELECT g.id FROM goods g WHERE g.online = 1 AND g.id != ?1 AND ("
                     " EXISTS (SELECT 1 FROM goods_tags a JOIN goods_tags b ON b.tagid = a.tagid WHERE a.goodsid = ?1 AND b.goodsid = g.id)"
                     " OR g.category = (SELECT category FROM goods WHERE id = ?1))"
                     " ORDER BY (SELECT COUNT(*) FROM goods_tags a JOIN goods_tags b ON b.tagid = a.tagid"
                     "   WHERE a.goodsid = ?1 AND b.goodsid = g.id) DESC, g.id LIMIT ?2",
                     {goodsId, kLikeGoods}, [&](const StateDatabase::Row& row) { ids.push_back(row.integer(0)); });
    for (int64_t id : ids)
        if (auto link = catalogue_.goodsLink(id)) list.push_back(*link);
    // The tiles go two to a row.
    if (list.size() % 2) list.erase(list.end() - 1);
    return list;
}

// The users verified to own the page's item, as the row leading to the item's posts shows them;
// no row when nobody is.
void GoodsArea::verifiedOwners(Call& call, json& pinfo) {
    const int64_t item = pinfo.value("articleid", int64_t{0});
    if (item <= 0) return;
    json users = json::array();
    std::vector<int64_t> uids;
    call.db().each("SELECT uid FROM owned WHERE itemid = ? ORDER BY uid", {item},
                   [&](const StateDatabase::Row& row) { uids.push_back(row.integer(0)); });
    if (uids.empty()) return;
    for (int64_t uid : uids) users.push_back(records_.user(uid));
    pinfo["tc"] = std::to_string(users.size()) + "位认证用户参与讨论";
    pinfo["users"] = std::move(users);
}

// A goods list's row: the link to the goods (their editorial page) with their former price when
// they sell below it.
json GoodsArea::goodsRow(int64_t goodsId) {
    auto link = catalogue_.goodsLink(goodsId);
    if (!link) return nullptr;
    (*link)["yprice"] = catalogue_.formerPrice(goodsId);
    return *link;
}

json GoodsArea::goodsRows(const ListQuery& list, int64_t start, int64_t size) {
    json rows = json::array();
    for (int64_t id : context_.db.lists().ids(list, start, size)) {
        json row = goodsRow(id);
        if (!row.is_null()) rows.push_back(std::move(row));
    }
    return rows;
}

// The mall's goods on sale that can be bought (they have options), in the order they came.
Reply GoodsArea::goodsHome(Call& call) {
    const ListQuery list{"goods g", "g.online = 1 AND EXISTS (SELECT 1 FROM skus WHERE goodsid = g.id)", {}, {{"g.id", false}},
                         {"goods", "skus"}};
    json rows = json::array();
    for (int64_t id : call.db().lists().ids(list, call.start(), call.size(10)))
        if (auto record = catalogue_.goodsListRecord(id)) rows.push_back(*record);
    return ok({{"total", call.db().lists().count(list)}, {"list", rows}});
}

// The goods of a grading level: those of its category on sale with options, priced in its band,
// the cheapest first; each with the newest post about the item it offers and the count of those
// posts.
Reply GoodsArea::gradingGoods(Call& call) {
    const int64_t gradingId = call.id("gradingid");
    const json gradings = json::parse(call.db().meta("gradings"), nullptr, false);
    std::optional<json> grading;
    if (gradings.is_array())
        for (const auto& g : gradings)
            if (g.is_object() && g.value("id", int64_t{0}) == gradingId) grading = g;
    if (!grading) throw ApiError::notFound("分级不存在");
    const ListQuery list{"goods g",
                         "g.online = 1 AND g.category = ? AND g.price >= ? AND g.price < ?"
                         " AND EXISTS (SELECT 1 FROM skus WHERE goodsid = g.id)",
                         {grading->value("category", int64_t{0}), grading->value("from", int64_t{0}), grading->value("below", int64_t{0})},
                         {{"g.price", false}, {"g.id", false}},
                         {"goods", "skus"}};
    json rows = json::array();
    for (int64_t id : call.db().lists().ids(list, call.start(), call.size(10))) {
        json row = goodsRow(id);
        if (row.is_null()) continue;
        row["productid"] = id;
        int64_t total = 0;
        if (const auto item = items_.ofGoods(id)) {
            row["articleid"] = *item;
            const json posts = records_.newestPosts(Items::postsAbout(*item), 0, 1);
            total = posts.value("total", int64_t{0});
            if (!posts["topics"].empty()) row["topic"] = posts["topics"][0];
        }
        row["total"] = total;
        rows.push_back(std::move(row));
    }
    return ok({{"total", call.db().lists().count(list)}, {"ps", rows}});
}

// A goods theme: its head (title, words, picture) and a page of its goods in the editor's order,
// each as the store sells it (its price, former price, picture, options and store) with the
// editor's words and card picture on it; goods gone off sale are left out of the list and of its count. An unknown
// theme is refused.
Reply GoodsArea::themeGoods(Call& call) {
    const int64_t themeId = call.id("themeid");
    const json theme = json::parse(call.db().meta("goodsTheme." + std::to_string(themeId)), nullptr, false);
    if (!theme.is_object()) throw ApiError::notFound("专题不存在");
    json rows = json::array();
    for (const auto& chosen : theme.value("goods", json::array())) {
        const int64_t goodsId = chosen.is_object() ? chosen.value("id", int64_t{0}) : 0;
        auto goods = catalogue_.goods(goodsId);
        if (!goods || (*goods)["online"] != 1 || (*goods)["skus"].empty()) continue;
        json row = *goods;
        row["productid"] = goodsId;
        row["reasons"] = chosen.value("reasons", std::string());
        if (chosen.contains("des")) row["des"] = chosen["des"];
        // The card's own picture (4:3, the goods drawn whole at the card's size) where the theme has one.
        if (chosen.contains("pic") && chosen["pic"].is_object()) row["pic"] = chosen["pic"];
        row["channel"] = row["store"]["name"];
        row["channeltype"] = 0;
        row["store"]["isrz"] = catalogue_.storeHome(row["storeId"].get<int64_t>()).value("isrz", int64_t{0});
        row["yprice"] = catalogue_.formerPrice(goodsId);
        rows.push_back(std::move(row));
    }
    const int64_t total = static_cast<int64_t>(rows.size());
    const int64_t start = std::min(call.start(), total);
    const int64_t end = std::min(total, start + call.size(10));
    json head = theme;
    head.erase("goods");
    return ok({{"theme", head}, {"total", total}, {"ps", json(rows.begin() + start, rows.begin() + end)}});
}

// The signed-in user opened goods: kept, the last time for each goods.
Reply GoodsArea::browsed(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t goodsId = call.id("productid");
    if (!catalogue_.goodsExists(goodsId)) throw ApiError::notFound("商品不存在");
    call.db().run("INSERT OR REPLACE INTO browses VALUES(?, ?, ?)", {viewer, goodsId, call.now()});
    return ok(nullptr);
}

// The goods the signed-in user keeps in their favourites or opened that now sell below their
// former price, the newest goods first.
Reply GoodsArea::cheaper(Call& call) {
    const int64_t viewer = call.viewer();
    const ListQuery list{"goods g",
                         "g.online = 1 AND g.price < g.yprice AND (g.id IN (SELECT goodsid FROM goods_favourites WHERE uid = ?)"
                         " OR g.id IN (SELECT goodsid FROM browses WHERE uid = ?))",
                         {viewer, viewer},
                         {{"g.id"}},
                         {"goods", "goods_favourites", "browses"}};
    const int64_t total = call.db().lists().count(list);
    return ok({{"ptotal", total}, {"ps", goodsRows(list, call.start(), call.size(10))}});
}

// The goods of a word on an item's page: those carrying the word's tag or one under it; for no
// word, the item's own goods and those whose tags name the item.
Reply GoodsArea::wordGoods(Call& call) {
    const int64_t word = call.integerOr("wordid", 0);
    const int64_t item = call.integerOr("articleid", 0);
    if (word < 0 || item < 0 || (word == 0 && item == 0)) throw ApiError::badParameter();
    auto& db = call.db();
    if (word > 0) TagsArea::requireTag(db, word);
    if (item > 0 && !db.integer("SELECT 1 FROM items WHERE id = ?", {item})) throw ApiError::notFound("物品不存在");
    ListQuery list{"goods g", "", {}, {{"g.id", false}}, {"goods", "goods_tags", "tags", "items"}};
    if (word > 0) {
        list = Items::goodsOfWord(word);
    } else {
        list.where = "g.online = 1 AND (g.id = (SELECT json_extract(doc, '$.goods') FROM items WHERE id = ?) OR g.id IN"
                     " (SELECT gt.goodsid FROM goods_tags gt JOIN tags t ON t.id = gt.tagid WHERE t.item = ?))";
        list.args = {item, item};
    }
    const int64_t total = db.lists().count(list);
    return ok({{"totalp", total}, {"phm", goodsRows(list, call.start(), call.size(10))}});
}

Reply GoodsArea::mallTab(Call& call) {
    json envelope = call.fileEnvelope();
    json& datas = envelope["attachment"]["datas"];
    if (!datas.is_array()) return Reply::json(envelope);
    // The page asked of the data's blocks.
    const auto all = datas.size();
    const auto start = std::min<size_t>(static_cast<size_t>(call.start()), all);
    const auto end = std::min<size_t>(start + static_cast<size_t>(call.size(10)), all);
    datas = json(datas.begin() + static_cast<std::ptrdiff_t>(start), datas.begin() + static_cast<std::ptrdiff_t>(end));
    envelope["attachment"]["total"] = all;
    for (auto& block : datas) {
        if (!block.is_object() || !block.contains("ps") || !block["ps"].is_array()) continue;
        for (auto& tile : block["ps"]) {
            if (!tile.is_object() || !tile.contains("id") || !tile["id"].is_number_integer()) continue;
            auto goods = catalogue_.goods(tile["id"].get<int64_t>());
            if (!goods) continue;
            // Goods on sale with options open the store's sheet; the others their page.
            const bool sold = (*goods)["online"] == 1 && !(*goods)["skus"].empty();
            tile["target"] = sold ? 1 : 0;
            tile["type"] = sold ? 3 : 0;
            for (const char* key : {"title", "price", "storeId", "standards", "skus", "pic", "c"}) tile[key] = (*goods)[key];
        }
    }
    return Reply::json(envelope);
}

Reply GoodsArea::favourite(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t goodsId = call.id("productid");
    const int64_t type = call.integer("type");
    if (type != 1 && type != 2) throw ApiError::badParameter();
    if (!catalogue_.goodsExists(goodsId)) throw ApiError::notFound("商品不存在");
    if (type == 1)
        call.db().run("INSERT OR IGNORE INTO goods_favourites VALUES(?, ?, ?)", {goodsId, viewer, call.now()});
    else
        call.db().run("DELETE FROM goods_favourites WHERE goodsid = ? AND uid = ?", {goodsId, viewer});
    return ok(nullptr, type == 1 ? "收藏成功" : "取消收藏");
}

Reply GoodsArea::favourites(Call& call) {
    const int64_t viewer = call.viewer();
    auto& db = call.db();
    const ListQuery favourites{"goods_favourites", "uid = ?", {viewer}, {{"time"}, {"goodsid", false}}, {"goods_favourites"}};
    const int64_t total = db.lists().count(favourites);
    const std::vector<int64_t> ids = db.lists().ids(favourites, call.start(), call.size(10));
    json list = json::array();
    for (int64_t id : ids)
        if (auto record = catalogue_.goodsListRecord(id)) list.push_back(*record);
    return ok({{"ps", list}, {"ptotal", total}});
}

Reply GoodsArea::reviews(Call& call) {
    const int64_t goodsId = call.id("productid");
    if (!catalogue_.goodsExists(goodsId)) throw ApiError::notFound("商品不存在");
    int64_t total = 0;
    json page = reviewPage(goodsId, call.start(), call.size(10), &total);
    return ok({{"appraises", page}, {"appraisetotal", total}});
}

// A store's home: the store (its cover, verified mark, count of goods, followers and whether the
// viewer follows it), its banners, and a page of the goods it sells here (each opens the mall's
// goods page), the oldest first. An unknown store is refused.
Reply GoodsArea::storeHome(Call& call) {
    const int64_t storeId = call.id("storeid");
    auto& db = call.db();
    if (!db.integer("SELECT 1 FROM stores WHERE id = ?", {storeId})) throw ApiError::notFound("店铺不存在");
    const json page = catalogue_.storeHome(storeId);
    json store = catalogue_.store(storeId);
    store["isrz"] = page.value("isrz", int64_t{0});
    store["infoPic"] = page.value("infoPic", json::object());
    store["totalcare"] = catalogue_.storeFollowers(storeId);
    storeFigures(call, storeId, store);
    const ListQuery goods = Catalogue::storeGoods(storeId);
    json rows = json::array();
    for (int64_t id : db.lists().ids(goods, call.start(), call.size(10)))
        if (auto record = catalogue_.goods(id))
            rows.push_back({{"id", id}, {"title", (*record)["title"]}, {"price", (*record)["price"]},
                            {"reserve", (*record)["reserve"]}, {"pic", (*record)["pic"]}});
    return ok({{"store", store}, {"ads", page.value("ads", json::array())}, {"datas", rows}, {"total", db.lists().count(goods)}});
}

void GoodsArea::storeFigures(Call& call, int64_t storeId, json& store) {
    store["productCount"] = catalogue_.storeGoodsCount(storeId);
    store["isCare"] = call.db().integer("SELECT 1 FROM store_follows WHERE uid = ? AND storeid = ?", {call.viewerOrNobody(), storeId}) ? 1 : 0;
}

Reply GoodsArea::followStore(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t storeId = call.id("storeid");
    const int64_t status = call.integer("status");
    if (status != 0 && status != 1) throw ApiError::badParameter();
    if (!call.db().integer("SELECT 1 FROM stores WHERE id = ?", {storeId})) throw ApiError::notFound("店铺不存在");
    if (status == 1)
        call.db().run("INSERT OR IGNORE INTO store_follows VALUES(?, ?, ?)", {viewer, storeId, call.now()});
    else
        call.db().run("DELETE FROM store_follows WHERE uid = ? AND storeid = ?", {viewer, storeId});
    return ok(nullptr, status == 1 ? "关注成功" : "已取消关注");
}

// A user's followed stores, the last followed first: each store's card with its count of goods and
// whether the viewer follows it.
Reply GoodsArea::followedStores(Call& call) {
    const int64_t uid = call.has("touid") ? call.id("touid") : call.viewer();
    if (!records_.userExists(uid)) throw ApiError::notFound("用户不存在");
    auto& db = call.db();
    const ListQuery follows{"store_follows", "uid = ?", {uid}, {{"time"}, {"storeid", false}}, {"store_follows"}};
    const int64_t total = db.lists().count(follows);
    json list = json::array();
    for (int64_t id : db.lists().ids(follows, call.start(), call.size(20))) {
        json store = catalogue_.store(id);
        storeFigures(call, id, store);
        list.push_back(std::move(store));
    }
    return ok({{"total", total}, {"datas", list}});
}

}  // namespace demo
