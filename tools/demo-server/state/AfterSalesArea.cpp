/*
 * Handles the after-sales steps a buyer takes on one line of an order. The handlers share
 * order_lines.exchangestatus as their state: apply needs 0 and writes 1, send needs 10 and writes
 * 20. The details go to an aftersales row that apply inserts and send completes. Each handler has
 * OrdersArea check the order against the viewer before it does anything with it.
 */
#include "AfterSalesArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "MediaUses.h"
#include "StateRouter.h"
#include "WriteBudget.h"

namespace demo {

namespace {
constexpr int64_t kNone = 0, kApplied = 1, kAgreed = 10, kSentBack = 20;
constexpr int64_t kShipped = 200, kReceived = 300;
}  // namespace

void AfterSalesArea::install(StateRouter& router) {
    router.add("exchange/apply.json", [this](Call& c) { return apply(c); });
    router.add("exchange/send.json", [this](Call& c) { return send(c); });
    router.add("exchange/info.json", [this](Call& c) { return info(c); });
}

// Reads the line's state and doubles as the check that the order holds this goods: no row is a
// 404, so callers only compare the number they get.
int64_t AfterSalesArea::lineState(int64_t orderId, int64_t skuId) {
    const auto state = context_.db.integer("SELECT exchangestatus FROM order_lines WHERE orderid = ? AND skuid = ?", {orderId, skuId});
    if (!state) throw ApiError::notFound("订单中没有这件商品");
    return *state;
}

Reply AfterSalesArea::apply(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t orderId = call.id("orderid");
    orders_.requireOwn(orderId, viewer);
    const int64_t status = db.integer("SELECT status FROM orders WHERE id = ?", {orderId}).value_or(0);
    if (status != kShipped && status != kReceived) throw ApiError(400, "订单还未发货");
    const int64_t skuId = call.id("skuId");
    const int64_t type = call.integer("type");
    const std::string reason = call.text("reason", TextKind::afterSalesReason), name = call.text("name", TextKind::personName),
                      mobile = call.text("mobile", TextKind::mobile);
    if (reason.empty() || name.empty() || mobile.empty()) throw ApiError::badParameter();
    // Only state 0 passes, so a line that was refused (200) or finished (100) can't be applied for
    // again while it keeps that state.
    if (lineState(orderId, skuId) != kNone) throw ApiError(400, "这件商品已申请过售后");
    WriteBudget::spend(call);
    // Ids start at 6601 and go on from the highest stored: a top id of 6600 or lower gives 6601,
    // 7000 gives 7001.
    const int64_t id = std::max<int64_t>(db.integer("SELECT MAX(id) + 1 FROM aftersales").value_or(6601), 6601);
    db.run("INSERT INTO aftersales VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?)",
           {id, orderId, skuId, viewer, type, name, mobile, reason, call.integerOr("report", 0), call.textOr("mids", ""), call.now()});
    db.run("UPDATE order_lines SET exchangestatus = ? WHERE orderid = ? AND skuid = ?", {kApplied, orderId, skuId});
    MediaUses::useList(call, call.textOr("mids", ""));
    return ok({{"exchangeid", id}}, "申请已提交");
}

Reply AfterSalesArea::send(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t orderId = call.id("orderid");
    orders_.requireOwn(orderId, viewer);
    const int64_t skuId = call.id("skuId");
    const int64_t courier = call.id("expressid");
    const std::string number = call.text("expressno", TextKind::trackingNumber);
    if (number.empty()) throw ApiError::badParameter();
    // apply leaves the line at 1 and no handler here moves it to 10, so the agreement has to be
    // written from elsewhere before this passes. A second send finds 20 and is refused too.
    if (lineState(orderId, skuId) != kAgreed) throw ApiError(400, "售后申请还未同意");
    db.run("UPDATE aftersales SET expressid = ?, expressno = ? WHERE orderid = ? AND skuid = ?", {courier, number, orderId, skuId});
    db.run("UPDATE order_lines SET exchangestatus = ? WHERE orderid = ? AND skuid = ?", {kSentBack, orderId, skuId});
    return ok(nullptr, "寄回信息已提交");
}

Reply AfterSalesArea::info(Call& call) {
    orders_.requireOwn(call.id("orderid"), call.viewer());
    return Reply::fromData();
}

}  // namespace demo
