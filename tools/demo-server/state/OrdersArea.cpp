/*
 * Runs the buying side of the demo shop: addresses, checkout, orders, payment, receipt, reviews
 * and a courier page built from the clock. A request's products are checked against the catalogue
 * first, and prices come from there, so a sum sent by the app is not used. One checkout becomes
 * one order per store, tied together by the first order's id, which payment later uses to settle
 * them together. An order's status only moves forward here, from unpaid to paid and from shipped
 * to received, and a review needs a received order. Handlers that work on a buyer's order check
 * its ownership before they change it.
 */
#include "OrdersArea.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <random>

#include "ApiError.h"
#include "Markup.h"
#include "Call.h"
#include "ListPages.h"
#include "TextLimits.h"
#include "WebPagesArea.h"
#include "RelaxedJson.h"
#include "StateRouter.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

namespace {

// The largest quantity of one SKU in a request, itself allowed: 999 passes, 1000 is refused.
constexpr int64_t kMostOfOne = 999;
// The values of orders.status. The list's SQL writes the same numbers out as literals, so a change
// here has to be made there too.
constexpr int64_t kNotPaid = 0, kPaid = 100, kShipped = 200, kReceived = 300;

// Freight is kept in fen and split by whole-number division, so no rounding occurs: 1250 gives "运费
// 12.50 元", 5 gives "运费 0.05 元", and 0 reads as free postage.
std::string freightText(int64_t fen) {
    if (fen == 0) return "包邮";
    char text[48];
    std::snprintf(text, sizeof text, "运费 %lld.%02lld 元", static_cast<long long>(fen / 100), static_cast<long long>(fen % 100));
    return text;
}

// Refuses a missing key and anything that JSON does not hold as a whole number, so both "5" and
// 5.0 are bad parameters. Callers still have to check the range.
int64_t integerIn(const json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) throw ApiError::badParameter();
    return it->get<int64_t>();
}

// The calendar time in China (UTC+8 all year), where the shops and the buyers are.
std::tm chinaTime(int64_t ms) {
    // The eight hours are added first and the result is then read as UTC, so the time zone of the
    // machine that runs the server has no influence.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 + 8 * 3600);
    std::tm at{};
    gmtime_r(&seconds, &at);
    return at;
}

// "12月13日 08:20" in China's time, as the app shows times.
std::string trackingTime(int64_t ms) {
    const std::tm at = chinaTime(ms);
    char text[40];
    // tm_mon counts from 0, hence the added 1.
    std::snprintf(text, sizeof text, "%d月%d日 %02d:%02d", at.tm_mon + 1, at.tm_mday, at.tm_hour, at.tm_min);
    return text;
}

// The city and district of an address written "上海市 徐汇区 …": {"上海", "徐汇"}; empty when the
// address is written otherwise.
struct Place {
    std::string city, district;
};
// Needs two spaces, one after the city and one after the district. "上海市 徐汇区 1号" gives both names,
// while an address with a single space gives an empty Place, for which the tracking page has
// general wording.
Place placeOf(const std::string& address) {
    auto trimmed = [](std::string word, std::string_view suffix) {
        // Sizes are in bytes, which suits a suffix of several UTF-8 bytes. The strict comparison
        // leaves a word alone when it is nothing but the suffix, so a name is never trimmed to
        // nothing.
        if (word.size() > suffix.size() && word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0)
            word.erase(word.size() - suffix.size());
        return word;
    };
    const size_t cityEnd = address.find(' ');
    if (cityEnd == std::string::npos) return {};
    const size_t districtEnd = address.find(' ', cityEnd + 1);
    if (districtEnd == std::string::npos) return {};
    return {trimmed(address.substr(0, cityEnd), "市"), trimmed(address.substr(cityEnd + 1, districtEnd - cityEnd - 1), "区")};
}

}  // namespace

// The day is China's, not UTC's: id 123456 placed at 17:00 UTC on 7 March 2025 becomes
// ZV2025030823456. A short id is padded, so 42 ends in 00042. Since just five digits of the id are
// kept, look orders up by id and not by this number.
std::string orderNumberOf(int64_t orderId, int64_t timeMs) {
    const std::tm day = chinaTime(timeMs);
    char text[40];
    std::snprintf(text, sizeof text, "ZV%04d%02d%02d%05lld", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday,
                  static_cast<long long>(orderId % 100000));
    return text;
}

// The sorder paths for checkout and placing take a list of stores, their order counterparts a
// single product. The handlers hold this object's pointer, so it has to live as long as the router
// may call them.
void OrdersArea::install(StateRouter& router) {
    router.add("takeover/edit.json", [this](Call& c) { return editAddress(c); });
    router.add("takeover/del.json", [this](Call& c) { return deleteAddress(c); });
    router.add("sorder/coInfo.json", [this](Call& c) { return checkout(c); });
    router.add("order/coInfo.json", [this](Call& c) { return checkoutOne(c); });
    router.add("sorder/affirm.json", [this](Call& c) { return place(c); });
    router.add("order/affirm.json", [this](Call& c) { return placeOne(c); });
    router.add("order/finishPay.json", [this](Call& c) { return confirmPayment(c); });
    router.add("wxpay/productOrder.json", [this](Call& c) { return weChatPrepay(c); });
    router.add("wxpay/prepayInfo.json", [this](Call& c) { return weChatPrepayInfo(c); });
    router.add("sorder/my.json", [this](Call& c) { return list(c); });
    // The older path of the same lists: the same orders in the same records.
    router.add("order/my.json", [this](Call& c) { return list(c); });
    router.add("sorder/sign.json", [this](Call& c) { return confirmReceipt(c); });
    router.add("order/sign.json", [this](Call& c) { return confirmReceipt(c); });
    router.add("pa/add.json", [this](Call& c) { return review(c); });
    router.add("order/appraise.json", [this](Call& c) { return reviewWhole(c); });
    router.add("web/track.html", [this](Call& c) { return tracking(c); });
}

// ---- addresses

json OrdersArea::addresses(int64_t viewer) {
    json to = json::array();
    // Deleted addresses stay in the table, so each query that offers or accepts one has to ask for
    // deleted = 0.
    context_.db.each("SELECT id, name, mobile, adress FROM addresses WHERE uid = ? AND deleted = 0 ORDER BY id", {viewer},
                     [&](const StateDatabase::Row& row) {
                         to.push_back({{"id", row.integer(0)}, {"name", row.text(1)}, {"mobile", row.text(2)}, {"adress", row.text(3)}});
                     });
    return to;
}

// Changes an address when takeoverid is sent and adds one otherwise. Either way all three texts
// must be filled in, as the update overwrites the three columns together.
Reply OrdersArea::editAddress(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const std::string name = call.text("name", TextKind::personName), mobile = call.text("mobile", TextKind::mobile),
                      adress = call.text("adress", TextKind::address);
    if (name.empty() || mobile.empty() || adress.empty()) throw ApiError::badParameter();
    int64_t id = 0;
    if (call.has("takeoverid")) {
        id = call.id("takeoverid");
        // The query's result is optional, and an empty optional differs from every viewer id. An
        // unknown address, a deleted one and another user's therefore all end in the same 404.
        if (db.integer("SELECT uid FROM addresses WHERE id = ? AND deleted = 0", {id}) != viewer)
            throw ApiError::notFound("地址不存在");
        db.run("UPDATE addresses SET name = ?, mobile = ?, adress = ? WHERE id = ?", {name, mobile, adress, id});
    } else {
        // Only a new row counts against the write budget; changing an existing address does not.
        WriteBudget::spend(call);
        // MAX over an empty table is NULL, so the first address gets id 1. Deleting keeps the row,
        // which is why a deleted address's id is not handed out again while its row is there.
        id = std::max<int64_t>(db.integer("SELECT MAX(id) + 1 FROM addresses").value_or(1), 1);
        db.run("INSERT INTO addresses(id, uid, name, mobile, adress) VALUES(?, ?, ?, ?, ?)", {id, viewer, name, mobile, adress});
    }
    return ok({{"id", id}, {"name", name}, {"mobile", mobile}, {"adress", adress}}, "地址已保存");
}

Reply OrdersArea::deleteAddress(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("takeoverid");
    if (call.db().integer("SELECT uid FROM addresses WHERE id = ? AND deleted = 0", {id}) != viewer)
        throw ApiError::notFound("地址不存在");
    // The row is flagged and not removed, because orders refer to it by id: order() and tracking()
    // join addresses without looking at deleted, and so still find where an old parcel went.
    call.db().run("UPDATE addresses SET deleted = 1 WHERE id = ?", {id});
    return ok(nullptr, "地址已删除");
}

// Gives the id of an address that the viewer owns and has not deleted. Both ways of placing an
// order call it before the first write.
int64_t OrdersArea::requireAddress(Call& call, int64_t viewer) {
    const int64_t id = call.id("takeoverid");
    if (call.db().integer("SELECT uid FROM addresses WHERE id = ? AND deleted = 0", {id}) != viewer)
        throw ApiError::notFound("地址不存在");
    return id;
}

// ---- checkout

std::vector<OrdersArea::StoreLines> OrdersArea::chosen(const Call& call) {
    // The stores as the app writes them: objects separated by commas, without the brackets.
    const json stores = json::parse("[" + call.text("propertis") + "]", nullptr, false);
    // With exceptions switched off, a text that does not parse yields a discarded value, which is
    // no array and is refused here. An empty text parses as [] and is caught by the second test.
    if (!stores.is_array() || stores.empty()) throw ApiError::badParameter();
    std::vector<StoreLines> out;
    for (const auto& store : stores) {
        if (!store.is_object() || !store.contains("products") || !store["products"].is_array() || store["products"].empty())
            throw ApiError::badParameter();
        StoreLines lines;
        lines.storeId = integerIn(store, "storeId");
        // The note to the seller is optional for each store, but one that is present has to be a
        // string and keep to the limits of a postscript.
        if (store.contains("postscript")) {
            if (!store["postscript"].is_string()) throw ApiError::badParameter();
            lines.postscript = TextLimits::checked(TextKind::postscript, store["postscript"].get<std::string>());
        }
        for (const auto& product : store["products"]) {
            if (!product.is_object()) throw ApiError::badParameter();
            const int64_t pnum = integerIn(product, "pnum");
            if (pnum < 1 || pnum > kMostOfOne) throw ApiError::badParameter();
            auto sku = catalogue_.sku(integerIn(product, "skuId"));
            // A SKU that is off sale is answered as if it did not exist.
            if (!sku || !sku->online) throw ApiError::notFound("商品不存在");
            // Freight and orders go by store, so a SKU listed under a store that does not sell it
            // would be charged the wrong freight and land in the wrong order.
            if (sku->storeId != lines.storeId) throw ApiError::badParameter();
            // The line takes the catalogue's own record of the SKU. The totals and the saved order
            // lines use its price, and whatever price the request contains is not read.
            lines.lines.push_back({*sku, pnum});
        }
        out.push_back(std::move(lines));
    }
    return out;
}

// Builds one record per store and adds the stores' sums into total, which is reset first. A
// store's sum starts with its freight, charged once however many lines it has: freight 1000 and
// two pieces at 4990 make 10980.
json OrdersArea::checkoutOf(const std::vector<StoreLines>& stores, int64_t* total) {
    json datas = json::array();
    *total = 0;
    for (const auto& store : stores) {
        json products = json::array();
        int64_t fee = catalogue_.storeFreight(store.storeId);
        for (const auto& line : store.lines) {
            products.push_back({{"pic", line.sku.pic}, {"title", line.sku.title}, {"standards", line.sku.standards},
                                {"skuId", line.sku.id}, {"pnum", line.pnum}, {"price", line.sku.price}});
            fee += line.sku.price * line.pnum;
        }
        const int64_t freight = catalogue_.storeFreight(store.storeId);
        datas.push_back({{"store", catalogue_.store(store.storeId)}, {"products", products}, {"freight", freightText(freight)},
                         {"ex", catalogue_.storeExpress(store.storeId)}, {"totalfee", fee}});
        *total += fee;
    }
    return datas;
}

// Shows the sums and writes nothing. The order is calculated again from the catalogue when it is
// placed, so nothing from this answer has to be trusted or kept.
Reply OrdersArea::checkout(Call& call) {
    const int64_t viewer = call.viewer();
    int64_t total = 0;
    json datas = checkoutOf(chosen(call), &total);
    return ok({{"to", addresses(viewer)}, {"datas", datas}, {"totalfee", total}});
}

// The same preview for one product. It takes the price from the goods row and adds the store's
// freight once: 3 pieces at 2000 with freight 800 come to 6800.
Reply OrdersArea::checkoutOne(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t goodsId = call.id("productid");
    const int64_t num = call.integer("num");
    if (num < 1 || num > kMostOfOne) throw ApiError::badParameter();
    auto goods = catalogue_.goods(goodsId);
    // Goods without a single SKU cannot be ordered, so they are answered like unknown goods.
    if (!goods || (*goods)["skus"].empty()) throw ApiError::notFound("商品不存在");
    const int64_t price = context_.db.integer("SELECT price FROM goods WHERE id = ?", {goodsId}).value_or(0);
    const int64_t store = (*goods)["storeId"].get<int64_t>();
    const int64_t freight = catalogue_.storeFreight(store);
    return ok({{"to", addresses(viewer)}, {"freight", freightText(freight)}, {"ex", catalogue_.storeExpress(store)},
               {"totalfee", price * num + freight}});
}

// ---- placing and paying


json OrdersArea::placeOrders(Call& call, const std::vector<StoreLines>& stores, int64_t addressId) {
    // Spent once per checkout, before the first insert, however many stores it covers.
    WriteBudget::spend(call);
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    // The counter lives in the meta table and starts at 1 when it has not been set yet.
    int64_t next = std::stoll(db.meta("nextOrderId").empty() ? "1" : db.meta("nextOrderId"));
    // The counter is raised past the highest id in the table, so an order stored without moving
    // the counter cannot lead to a duplicate id. With no orders, MAX is NULL and the counter
    // stands.
    next = std::max(next, db.integer("SELECT MAX(id) + 1 FROM orders").value_or(next));
    // Every order of this checkout stores this id as its batch. It is also the id answered to the
    // app, and paying it pays them all.
    const int64_t first = next;
    int64_t total = 0, pieces = 0;
    std::string firstTitle;
    for (const auto& store : stores) {
        const int64_t id = next++;
        const int64_t freight = catalogue_.storeFreight(store.storeId);
        int64_t fee = freight;
        int64_t line = 0;
        for (const auto& l : store.lines) {
            // The price is copied into the line, so the order keeps what the buyer agreed to when
            // the catalogue changes later. The closing 0 is the line's after-sales state.
            db.run("INSERT INTO order_lines VALUES(?, ?, ?, ?, ?, 0)", {id, line++, l.sku.id, l.pnum, l.sku.price});
            fee += l.sku.price * l.pnum;
            pieces += l.pnum;
            if (firstTitle.empty()) firstTitle = l.sku.title;
            // The cart row goes whole, whatever quantity it held. For a SKU that was never in the
            // cart this deletes nothing.
            db.run("DELETE FROM cart WHERE uid = ? AND skuid = ?", {viewer, l.sku.id});
        }
        char payword[16];
        // The remainder is below 0xFFFFFF, so six hex digits always suffice and the text fits its
        // buffer. Id 1 gives PW-377A4F. The word depends on the id alone, so it can be worked out
        // again.
        std::snprintf(payword, sizeof payword, "PW-%06llX", static_cast<unsigned long long>(id * 2654435761ULL % 0xFFFFFF));
        // The values go in by position and have to follow the column order of the orders table.
        // The fixed zeros and empty strings are the state of an order not yet paid, shipped or
        // reviewed.
        db.run("INSERT INTO orders VALUES(?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 0, '', '', ?, ?, 0)",
               {id, viewer, orderNumberOf(id, call.now()), store.storeId, fee, freight, addressId, store.postscript, call.now(),
                std::string(payword), first});
        total += fee;
    }
    // Saved after the loop, when next already points past the last id used.
    db.setMeta("nextOrderId", std::to_string(next));
    // Counts pieces and not lines: two of one SKU and one of another read as the first title
    // followed by "等3件商品". A single piece shows its title alone.
    const std::string pdes = pieces > 1 ? firstTitle + "等" + std::to_string(pieces) + "件商品" : firstTitle;
    return {{"orderid", first}, {"orderno", orderNumberOf(first, call.now())}, {"totalfee", total}, {"pdes", pdes}};
}

// The products and the address are both checked before placeOrders runs, so a refused request
// leaves no order behind and the cart as it was.
Reply OrdersArea::place(Call& call) {
    const auto stores = chosen(call);
    const int64_t address = requireAddress(call, call.viewer());
    return ok(placeOrders(call, stores, address), "下单成功");
}

// Orders one product without the cart's list format. The store comes from the SKU itself, so the
// store check that chosen() makes is not needed here.
Reply OrdersArea::placeOne(Call& call) {
    const int64_t goodsId = call.id("productid");
    const int64_t num = call.integer("num");
    if (num < 1 || num > kMostOfOne) throw ApiError::badParameter();
    if (!catalogue_.goodsExists(goodsId)) throw ApiError::notFound("商品不存在");
    // A colour or standard that was not sent is passed as 0. A combination that leads to no SKU is
    // a bad parameter, whereas a SKU off sale is a 404.
    const auto skuId = catalogue_.skuFor(goodsId, {call.integerOr("colorid", 0), call.integerOr("standardid", 0)});
    if (!skuId) throw ApiError::badParameter();
    auto sku = catalogue_.sku(*skuId);
    if (!sku || !sku->online) throw ApiError::notFound("商品不存在");
    const int64_t address = requireAddress(call, call.viewer());
    StoreLines store{sku->storeId, {{*sku, num}}, call.textOr("postscript", "", TextKind::postscript)};
    json placed = placeOrders(call, {store}, address);
    // placeOrders answers for both paths, but this one's answer goes out without the description.
    placed.erase("pdes");
    return ok(placed, "下单成功");
}

// An unknown order gives an empty optional, which differs from any viewer, so it cannot be told
// apart from another user's order.
void OrdersArea::requireOwn(int64_t orderId, int64_t viewer) {
    if (context_.db.integer("SELECT uid FROM orders WHERE id = ?", {orderId}) != viewer) throw ApiError::notFound("订单不存在");
}

// Only unpaid orders are touched, so confirming twice keeps the first payment time and gives the
// same answer. If orders 7, 8 and 9 share batch 7, paying 7 settles all three, while paying 8
// settles just that one.
Reply OrdersArea::confirmPayment(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("orderid");
    requireOwn(id, viewer);
    auto& db = call.db();
    // One payment pays every store's order of one checkout.
    db.run("UPDATE orders SET status = ?, paid = ? WHERE status = ? AND uid = ? AND (id = ? OR batch = ?)",
           {kPaid, call.now(), kNotPaid, viewer, id, id});
    return ok({{"orderid", id}, {"orderpwd", db.text("SELECT payword FROM orders WHERE id = ?", {id}).value_or("")}}, "支付成功");
}

Reply OrdersArea::weChatPrepay(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("orderid");
    requireOwn(id, viewer);
    auto& db = call.db();
    // What the confirmation then pays: the order and the other stores' orders of its checkout.
    const int64_t total = db.integer("SELECT SUM(totalfee) FROM orders WHERE uid = ? AND status = ? AND (id = ? OR batch = ?)",
                                     {viewer, kNotPaid, id, id})
                              .value_or(0);
    // A sum over no rows is NULL and becomes 0, so an order with nothing left to pay stops here,
    // before budget is spent or a prepay saved.
    if (total <= 0) throw ApiError(400, "订单已支付");
    WriteBudget::spend(call);
    std::random_device random;
    std::string prepayId = "wx";
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the closing null fill the nine bytes exactly. Four such words after
        // "wx" make an id of 34 characters.
        char word[9];
        std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(random()));
        prepayId += word;
    }
    const std::string body = "Zarv订单 " + db.text("SELECT orderno FROM orders WHERE id = ?", {id}).value_or("");
    // The sum is fixed in the row at this moment; weChatPrepayInfo reads it back and does not add
    // up the orders again.
    db.run("INSERT INTO prepays VALUES(?, ?, ?, ?, ?)", {prepayId, id, viewer, total, body});
    json envelope = call.fileEnvelope();
    envelope["attachment"]["prepay_id"] = prepayId;
    return Reply::json(envelope);
}

Reply OrdersArea::weChatPrepayInfo(Call& call) {
    const std::string prepayId = call.text("prepay_id");
    std::optional<json> found;
    call.db().each("SELECT totalfee, body FROM prepays WHERE id = ?", {prepayId}, [&](const StateDatabase::Row& row) {
        found = json{{"prepay_id", prepayId}, {"total_fee", row.integer(0)}, {"body", row.text(1)}};
    });
    // found is set only inside the row callback, so an id without a row leaves it empty.
    if (!found) throw ApiError::notFound("预支付交易不存在");
    return ok(*found);
}

// ---- the lists

std::optional<json> OrdersArea::order(int64_t orderId, int64_t viewer) {
    // Reads the order first and its lines second. The owner is part of the first query, so for
    // another user's order the lines are never read. The callback takes columns by position, so
    // the SELECT list and the row numbers have to change together.
    auto& db = context_.db;
    std::optional<json> found;
    db.each("SELECT o.id, o.orderno, o.totalfee, o.status, o.appraise, o.storeid, o.shipped, o.express, o.expressno,"
            " o.time, o.paid, a.name, a.mobile, a.adress FROM orders o LEFT JOIN addresses a ON a.id = o.takeoverid"
            " WHERE o.id = ? AND o.uid = ?",
            {orderId, viewer}, [&](const StateDatabase::Row& row) {
                json o = {{"orderid", row.integer(0)}, {"orderno", row.text(1)}, {"totalfee", row.integer(2)},
                          {"ostatus", row.integer(3)}, {"appraise", row.integer(4)}, {"store", catalogue_.store(row.integer(5))},
                          {"creattime", row.integer(9)}};
                // A key is left out when it has no value yet: no paytime before payment, and no
                // express, expressmove or up before shipping.
                if (row.integer(10) > 0) o["paytime"] = row.integer(10);
                if (row.integer(6) > 0) {
                    o["express"] = {{"name", row.text(7)}, {"expressno", row.text(8)}};
                    o["expressmove"] = "{{base}}web/track.html?orderid=" + std::to_string(row.integer(0));
                    o["up"] = row.integer(6);
                }
                // The name is NULL only when the join found no address row, and the record then
                // has no takeover.
                if (!row.isNull(11)) o["takeover"] = {{"name", row.text(11)}, {"mobile", row.text(12)}, {"adress", row.text(13)}};
                found = o;
            });
    if (!found) return found;
    json products = json::array();
    int64_t pieces = 0;
    std::string firstTitle;
    db.each("SELECT skuid, pnum, exchangestatus, price FROM order_lines WHERE orderid = ? ORDER BY line", {orderId},
            [&](const StateDatabase::Row& row) {
                auto sku = catalogue_.sku(row.integer(0));
                json line = {{"skuId", row.integer(0)}, {"pnum", row.integer(1)}, {"exchangestatus", row.integer(2)},
                             {"price", row.integer(3)}};
                // A SKU that the catalogue no longer gives still appears with its id, quantity and
                // saved price, but without title and picture. The description takes its title from
                // the first line that has one.
                if (sku) {
                    line["id"] = sku->goodsId;
                    line["title"] = sku->title;
                    line["pic"] = sku->pic;
                    line["standards"] = sku->standards;
                    if (firstTitle.empty()) firstTitle = sku->title;
                }
                pieces += row.integer(1);
                products.push_back(line);
            });
    (*found)["products"] = products;
    (*found)["pdes"] = products.size() > 1 || pieces > 1 ? firstTitle + "等" + std::to_string(pieces) + "件商品" : firstTitle;
    return found;
}

Reply OrdersArea::list(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t type = call.integerOr("type", 0);
    std::string where;
    // The condition is pasted into the SQL, so it comes from these fixed texts and never from the
    // request. A paid order that is not shipped yet shows under tab 0 alone.
    switch (type) {
    case 0: where = ""; break;
    case 1: where = " AND status = 0"; break;
    case 2: where = " AND status = 200"; break;
    case 3: where = " AND status = 300 AND appraise = 0"; break;
    default: throw ApiError::badParameter();
    }
    auto& db = call.db();
    // Orders of one checkout can carry the same time; the id as second key gives them a fixed
    // order, so pages do not overlap.
    const ListQuery list{"orders", "uid = ?" + where, {viewer}, {{"time"}, {"id"}}, {"orders"}};
    // Counts the whole tab and not just the page that is returned.
    const int64_t total = db.lists().count(list);
    json orders = json::array();
    const std::vector<int64_t> ids = db.lists().ids(list, call.start(), call.size(10));
    for (int64_t id : ids)
        if (auto o = order(id, viewer)) orders.push_back(*o);
    return ok({{"total", total}, {"orders", orders}});
}

Reply OrdersArea::confirmReceipt(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("orderid");
    requireOwn(id, viewer);
    // Only status 200 may become 300. Unpaid and paid orders are refused, and so is one already
    // received.
    if (call.db().integer("SELECT status FROM orders WHERE id = ?", {id}) != kShipped)
        throw ApiError(400, "订单还未发货");
    call.db().run("UPDATE orders SET status = ? WHERE id = ?", {kReceived, id});
    return ok(nullptr, "已确认收货");
}

// ---- reviews

void OrdersArea::addReview(Call& call, int64_t orderId, int64_t skuId, int64_t star, const std::string& text) {
    auto& db = call.db();
    // The SKU has to be among the order's own lines, so a purchase cannot be used to review
    // something else.
    if (!db.integer("SELECT 1 FROM order_lines WHERE orderid = ? AND skuid = ?", {orderId, skuId})) throw ApiError::badParameter();
    // The review is also filed under the goods, whose id is known only through the SKU.
    auto sku = catalogue_.sku(skuId);
    if (!sku) throw ApiError::badParameter();
    const int64_t id = std::max<int64_t>(db.integer("SELECT MAX(id) + 1 FROM reviews").value_or(1), 1);
    db.run("INSERT INTO reviews VALUES(?, ?, ?, ?, ?, ?, ?, ?)", {id, orderId, sku->goodsId, skuId, call.viewer(), star, text, call.now()});
}

// Guards both ways of reviewing. Ownership is checked first, so the status messages are seen only
// by the order's buyer.
int64_t OrdersArea::reviewableOrder(Call& call) {
    const int64_t viewer = call.viewer();
    const int64_t id = call.id("orderid");
    requireOwn(id, viewer);
    auto& db = call.db();
    if (db.integer("SELECT status FROM orders WHERE id = ?", {id}) != kReceived) throw ApiError(400, "订单还未完成");
    if (db.integer("SELECT appraise FROM orders WHERE id = ?", {id}) != 0) throw ApiError(400, "订单已评价");
    return id;
}

Reply OrdersArea::review(Call& call) {
    const int64_t id = reviewableOrder(call);
    WriteBudget::spend(call);
    auto& db = call.db();
    // The reviews as the app writes them: {star:5,c:"…",productid:1,skuId:2},… without the brackets.
    const auto reviews = RelaxedJson::parse("[" + call.text("propertis") + "]");
    // The keys arrive without quotes, which strict JSON does not allow, hence the relaxed parser.
    // Unreadable text and an empty list are both refused.
    if (!reviews || !reviews->is_array() || reviews->empty()) throw ApiError::badParameter();
    for (const auto& r : *reviews) {
        if (!r.is_object() || !r.contains("c") || !r["c"].is_string()) throw ApiError::badParameter();
        const int64_t star = integerIn(r, "star");
        if (star < 1 || star > 5) throw ApiError::badParameter();
        // Of the ids only skuId is read; a productid in the request has no effect.
        addReview(call, id, integerIn(r, "skuId"), star, TextLimits::checked(TextKind::review, r["c"].get<std::string>()));
    }
    // Set after the last review is in. From here on reviewableOrder refuses the order and it
    // leaves tab 3.
    db.run("UPDATE orders SET appraise = 1 WHERE id = ?", {id});
    return ok(nullptr, "评价成功");
}

// One rating for the whole order, stored once for each of its lines. Without parameters it counts
// as five stars and an empty text.
Reply OrdersArea::reviewWhole(Call& call) {
    const int64_t id = reviewableOrder(call);
    WriteBudget::spend(call);
    auto& db = call.db();
    const int64_t star = call.integerOr("star", 5);
    if (star < 1 || star > 5) throw ApiError::badParameter();
    const std::string text = call.textOr("c", "", TextKind::review);
    std::vector<int64_t> skus;
    // The SKUs are collected first and the reviews written after the query has ended, so no insert
    // runs in the middle of reading.
    db.each("SELECT skuid FROM order_lines WHERE orderid = ?", {id}, [&](const StateDatabase::Row& row) { skus.push_back(row.integer(0)); });
    for (int64_t sku : skus) addReview(call, id, sku, star, text);
    db.run("UPDATE orders SET appraise = 1 WHERE id = ?", {id});
    return ok(nullptr, "评价成功");
}


// ---- the courier's tracking page

// The page that an order's "查看物流" opens: its courier, its number and what has happened to the
// parcel since the store shipped it, as far as the clock has come. The steps follow the order's
// time of shipping, so they agree with the order list and the order's detail.
Reply OrdersArea::tracking(Call& call) {
    const int64_t id = call.id("orderid");
    auto& db = call.db();
    struct Shipment {
        std::string courier, number, address;
        int64_t shipped = 0, status = 0;
    };
    std::optional<Shipment> found;
    // COALESCE turns a missing address into an empty text, which then leads to the general station
    // names.
    db.each("SELECT o.express, o.expressno, o.shipped, o.status, COALESCE(a.adress, '') FROM orders o"
            " LEFT JOIN addresses a ON a.id = o.takeoverid WHERE o.id = ?",
            {id}, [&](const StateDatabase::Row& row) {
                // The values follow the order of the struct's fields, so the address, column 4,
                // comes third.
                found = Shipment{row.text(0), row.text(1), row.text(4), row.integer(2), row.integer(3)};
            });
    // An unknown order and one not shipped yet get the same answer.
    if (!found || found->shipped <= 0) throw ApiError::notFound("暂无物流信息");
    const Shipment& s = *found;
    // The courier's name goes into the step texts and the heading as markup, so it is escaped once
    // here and not again below.
    const std::string courier = escapeMarkup(s.courier);
    const Place place = placeOf(s.address);
    // "上海市 徐汇区 …" gives 【上海徐汇营业点】 and the hub 【上海转运中心】. Without a place they read 【收件营业点】 and
    // 【目的地转运中心】.
    const std::string station = "【" + (place.city.empty() ? "收件" : escapeMarkup(place.city + place.district)) + "营业点】";
    const std::string hub = "【" + (place.city.empty() ? "目的地" : escapeMarkup(place.city)) + "转运中心】";
    constexpr int64_t kMinute = 60 * 1000, kHour = 60 * kMinute;
    struct Step {
        // Milliseconds after the order's shipping time.
        int64_t after;
        std::string text;
    };
    // A parcel's scans come when the work gets to it, not on the hour of its shipping.
    const Step steps[] = {
        {2 * kHour + 14 * kMinute, courier + "已收取快件，揽件网点【深圳南山科技园营业点】。"},
        {9 * kHour + 37 * kMinute, "快件离开【深圳转运中心】，发往" + hub + "。"},
        {22 * kHour + 5 * kMinute, "快件到达" + hub + "。"},
        {27 * kHour + 48 * kMinute, "快件离开" + hub + "，发往" + station + "。"},
        {33 * kHour + 21 * kMinute, "快件已到达" + station + "，正在安排派送。"},
        {35 * kHour + 52 * kMinute, "快件已签收，签收人：本人。"},
    };
    const bool received = s.status >= kReceived;
    // The scans on a line down the page, the latest first and marked.
    std::string events;
    int done = 0;
    for (const auto& step : steps) {
        // Recognised by its address in the array, so the loop has to run over references; a copy
        // would never match.
        const bool last = &step == &steps[std::size(steps) - 1];
        // Signing for the parcel depends on the order's status and the other steps on the clock.
        // 23 hours after shipping three scans are shown; after 40 hours it is still five, until
        // the buyer confirms receipt.
        if (last ? !received : s.shipped + step.after > call.now()) continue;
        // Each scan is put in front of the earlier ones, which needs the steps sorted by time to
        // end with the latest on top.
        events = "<div class=\"scan\"><p class=\"when\">" + trackingTime(s.shipped + step.after) + "</p><p class=\"what\">" + step.text +
                 "</p></div>\n" + events;
        ++done;
    }
    // Swaps the opening tag of the top scan by length, so that text has to stay identical to the
    // one written in the loop.
    if (done > 0) events.replace(0, std::string("<div class=\"scan\">").size(), "<div class=\"scan latest\">");
    // The head's estimate follows the last step: a parcel out for delivery arrives today.
    const bool outForDelivery = !received && done >= 5;
    const std::string state = received ? "已签收" : outForDelivery ? "派送中" : "运输中";
    const std::string estimate = received ? "。" : outForDelivery ? "，预计今日送达。" : "，预计明日送达。";
    std::string body = "<div class=\"head\"><h1>" + courier + " · " + state + "</h1>\n<p class=\"intro\">运单号 " +
                       escapeMarkup(s.number) + estimate + "</p></div>\n<div class=\"timeline\">\n";
    // In the first 2 hours and 14 minutes no scan has happened yet, and this line stands in for
    // one.
    if (done == 0) body += "<div class=\"scan latest\"><p class=\"what\">卖家已发货，等待快递员揽收。</p></div>\n";
    std::string page = WebPagesArea::pageMarkup("物流跟踪", body + events + "</div>\n");
    return Reply::raw(std::move(page), "text/html; charset=utf-8");
}

}  // namespace demo
