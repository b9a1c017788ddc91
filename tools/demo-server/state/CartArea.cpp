/*
 * Answers the buycar requests from the cart table, whose rows tie a user to a SKU and a quantity.
 * install() binds the paths to handlers, and each handler keeps to the rows of call.viewer().
 * Titles, pictures and prices are looked up in the catalogue when line() builds a reply, so a cart
 * shows the current ones. Goods on sale are grouped by store in cart(), while goods off sale come
 * from unsoldLines(), which cart() and unsold() share.
 */
#include "CartArea.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

#include "ApiError.h"
#include "Call.h"
#include "ListPages.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

namespace {

// The cart's lines c with their options s and goods g.
constexpr const char* kLines = "cart c JOIN skus s ON s.id = c.skuid JOIN goods g ON g.id = s.goodsid";
// The same under other names, for a query within one over kLines.
constexpr const char* kFirstLines = "cart f JOIN skus k ON k.id = f.skuid JOIN goods o ON o.id = k.goodsid";

// Bounds both the quantity a request may ask for and the quantity a line may grow to by repeated
// adds.
constexpr int64_t kMostOfOne = 999;

// The cart line ids of a deletion: the app joins a store's lines with "_ZARVTC_"; a comma
// separates them too.
std::vector<int64_t> ids(const std::string& text) {
    static constexpr std::string_view kMarker = "_ZARVTC_";
    std::vector<int64_t> out;
    size_t from = 0;
    while (from <= text.size()) {
        // npos is the largest size_t, so std::min picks the nearer separator and gives npos only
        // when neither is left. "12_ZARVTC_15,16" yields 12, 15 and 16, stepping over eight
        // characters for the marker and one for the comma.
        size_t end = std::min(text.find(',', from), text.find(kMarker, from));
        const size_t next = end == std::string::npos ? std::string::npos : end + (text[end] == ',' ? 1 : kMarker.size());
        if (end == std::string::npos) end = text.size();
        auto id = Call::parseInteger(text.substr(from, end - from));
        // One bad piece refuses the whole list, so no caller acts on part of it.
        if (!id || *id <= 0) throw ApiError::badParameter();
        out.push_back(*id);
        if (next == std::string::npos) break;
        from = next;
    }
    return out;
}

}  // namespace

void CartArea::install(StateRouter& router) {
    router.add("buycar/edit.json", [this](Call& c) { return edit(c); });
    router.add("buycar/del.json", [this](Call& c) { return remove(c); });
    router.add("buycar/delMyEx.json", [this](Call& c) { return clearUnsold(c); });
    router.add("buycar/myBuyCar.json", [this](Call& c) { return cart(c); });
    router.add("buycar/myBuyCarEx.json", [this](Call& c) { return unsold(c); });
}

// Here `buyCarId` is the cart line and `id` the goods. When the catalogue has no such SKU, the
// reply keeps only the four fields taken from the arguments.
json CartArea::line(int64_t lineId, int64_t skuId, int64_t pnum, int64_t selected) {
    auto sku = catalogue_.sku(skuId);
    json line = {{"buyCarId", lineId}, {"skuId", skuId}, {"pnum", pnum}, {"select", selected}};
    if (!sku) return line;
    line["id"] = sku->goodsId;
    line["price"] = sku->price;
    line["title"] = sku->title;
    line["pic"] = sku->pic;
    line["standards"] = sku->standards;
    return line;
}

// A request with `id` changes that line and sets its quantity; one without adds a SKU and raises
// the quantity of a line already holding it.
Reply CartArea::edit(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t pnum = call.integer("pnum");
    if (pnum < 1 || pnum > kMostOfOne) throw ApiError::badParameter();
    if (call.has("id")) {
        const int64_t lineId = call.id("id");
        const auto owner = db.integer("SELECT uid FROM cart WHERE id = ?", {lineId});
        // A missing line and another user's line get the same refusal.
        if (!owner || *owner != viewer) throw ApiError::notFound("购物车中没有这件商品");
        // The SKU is checked before either update runs, so a refused one leaves the quantity
        // unchanged too.
        if (call.has("skuId")) {
            auto sku = catalogue_.sku(call.id("skuId"));
            if (!sku || !sku->online) throw ApiError::notFound("商品不存在");
            db.run("UPDATE cart SET skuid = ? WHERE id = ?", {sku->id, lineId});
        }
        db.run("UPDATE cart SET pnum = ? WHERE id = ?", {pnum, lineId});
        return ok({{"id", lineId}}, "已修改");
    }
    const int64_t goodsId = call.id("productid");
    auto sku = catalogue_.sku(call.id("skuId"));
    // The SKU must belong to the goods named in the request; a `storeid` is optional but has to
    // agree when sent.
    if (!sku || sku->goodsId != goodsId || !sku->online) throw ApiError::notFound("商品不存在");
    if (call.has("storeid") && call.integer("storeid") != sku->storeId) throw ApiError::badParameter();
    if (auto existing = db.integer("SELECT id FROM cart WHERE uid = ? AND skuid = ?", {viewer, sku->id})) {
        // The sum is capped instead of refused: 998 in the cart plus 5 more gives 999.
        db.run("UPDATE cart SET pnum = MIN(pnum + ?, ?) WHERE id = ?", {pnum, kMostOfOne, *existing});
        return ok({{"id", *existing}}, "已加入购物车");
    }
    // An empty table has no MAX(id), so the first line gets id 1.
    const int64_t lineId = std::max<int64_t>(db.integer("SELECT MAX(id) + 1 FROM cart").value_or(1), 1);
    // The values go in by position, so their order must follow the columns of the cart table.
    db.run("INSERT INTO cart VALUES(?, ?, ?, ?, 1, ?)", {lineId, viewer, sku->id, pnum, call.now()});
    return ok({{"id", lineId}}, "已加入购物车");
}

Reply CartArea::remove(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const auto lines = ids(call.text("ids"));
    // All lines are checked before the first is deleted, so a refusal leaves the cart whole. A
    // missing line gives an empty optional, which differs from any viewer and is refused as well.
    for (int64_t id : lines)
        if (db.integer("SELECT uid FROM cart WHERE id = ?", {id}) != viewer) throw ApiError::notFound("购物车中没有这件商品");
    for (int64_t id : lines) db.run("DELETE FROM cart WHERE id = ?", {id});
    return ok(nullptr, "删除成功");
}

Reply CartArea::clearUnsold(Call& call) {
    call.db().run("DELETE FROM cart WHERE uid = ? AND skuid IN (SELECT s.id FROM skus s JOIN goods g ON g.id = s.goodsid"
                  " WHERE g.online = 0)",
                  {call.viewer()});
    return ok(nullptr, "已清空失效商品");
}

// Sets *total to the count of all the viewer's off-sale lines, whatever page is asked, and returns
// only that page.
json CartArea::unsoldLines(int64_t viewer, int64_t start, int64_t size, int64_t* total) {
    auto& db = context_.db;
    const ListQuery unsold{kLines, "c.uid = ? AND g.online = 0", {viewer}, {{"c.id", false}}, {"cart", "skus", "goods"}};
    *total = db.lists().count(unsold);
    StateDatabase::Args args;
    // placeholders() fills args while it builds the text, so it has to run before the query that
    // binds them.
    const std::string ids = ListPages::placeholders(db.lists().ids(unsold, start, size), args);
    json lines = json::array();
    // IN gives no order of its own, so the page's order by line id is stated again.
    db.each("SELECT id, skuid, pnum FROM cart WHERE id IN (" + ids + ") ORDER BY id", args, [&](const StateDatabase::Row& row) {
        json l = line(row.integer(0), row.integer(1), row.integer(2), 0);
        l["exReason"] = "商品已下架";
        lines.push_back(l);
    });
    return lines;
}

// The cart's stores in the order their first line went into it, each with its lines.
Reply CartArea::cart(Call& call) {
    const int64_t viewer = call.viewer();
    auto& db = call.db();
    // A store stands in the list by its first line on sale.
    const ListQuery stores{kLines,
                           "c.uid = ? AND g.online = 1 AND c.id = (SELECT MIN(f.id) FROM " + std::string(kFirstLines) +
                               " WHERE f.uid = c.uid AND o.online = 1 AND o.storeid = g.storeid)",
                           {viewer},
                           {{"c.id", false}},
                           {"cart", "skus", "goods"}};
    json datas = json::array();
    for (int64_t first : db.lists().ids(stores, call.start(), call.size(10))) {
        const int64_t store = db.integer("SELECT g.storeid FROM " + std::string(kLines) + " WHERE c.id = ?", {first}).value_or(0);
        const json s = catalogue_.store(store);
        json products = json::array();
        // A store on the page brings all its on-sale lines, however many there are.
        db.each("SELECT c.id, c.skuid, c.pnum, c.selected FROM " + std::string(kLines) +
                    " WHERE c.uid = ? AND g.online = 1 AND g.storeid = ? ORDER BY c.id",
                {viewer, store}, [&](const StateDatabase::Row& row) {
                    products.push_back(line(row.integer(0), row.integer(1), row.integer(2), row.integer(3)));
                });
        datas.push_back({{"store", {{"id", s["id"]}, {"name", s["name"]}}}, {"products", products}});
    }
    int64_t exTotal = 0;
    // At most 100 off-sale lines come along with any page of stores; exTotal still counts them
    // all, and unsold() pages through them.
    json ex = unsoldLines(viewer, 0, 100, &exTotal);
    return ok({{"total", db.lists().count(stores)}, {"datas", datas}, {"exTotal", exTotal}, {"exDatas", ex}});
}

Reply CartArea::unsold(Call& call) {
    int64_t total = 0;
    json lines = unsoldLines(call.viewer(), call.start(), call.size(10), &total);
    return ok({{"exTotal", total}, {"exDatas", lines}});
}

}  // namespace demo
