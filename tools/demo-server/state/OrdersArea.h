#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// An order's number as the app shows it: "ZV", the day it was placed (in China's time) and the
// id's last five digits.
std::string orderNumberOf(int64_t orderId, int64_t timeMs);

// Orders: the receiving addresses, the checkout of chosen SKUs (one store or several; prices and
// totals from the SKUs and each store's freight), placing orders (one per store, the cart's lines
// of those SKUs leave the cart), the payment's confirmation (the order is paid: "待发货"), the
// order lists by tab, confirming receipt and reviewing. An order is its buyer's alone: another
// user's order reads as unknown.
//
// Order statuses: 0 not paid, 100 paid, 200 shipped, 300 received. The tabs: 0 all, 1 not paid,
// 2 shipped, 3 received and not yet reviewed.
class OrdersArea {
public:
    OrdersArea(StateContext& context, Catalogue& catalogue) : context_(context), catalogue_(catalogue) {}
    void install(StateRouter& router);

    // The order list record of the app (store, goods lines with their after-sales states,
    // shipment); nothing for an order that is not the viewer's.
    std::optional<nlohmann::json> order(int64_t orderId, int64_t viewer);
    // The viewer's order, or ApiError 404.
    void requireOwn(int64_t orderId, int64_t viewer);

private:
    struct Line {
        Catalogue::Sku sku;
        int64_t pnum = 0;
    };
    struct StoreLines {
        int64_t storeId = 0;
        std::vector<Line> lines;
        std::string postscript;
    };

    Reply editAddress(Call& call);
    Reply deleteAddress(Call& call);
    Reply checkout(Call& call);
    Reply checkoutOne(Call& call);
    Reply place(Call& call);
    Reply placeOne(Call& call);
    Reply confirmPayment(Call& call);
    // WeChat Pay's prepay for an order not paid yet (what the app hands the WeChat app), and what
    // WeChat's own server tells its app of a prepay id: the sum and what it pays for.
    Reply weChatPrepay(Call& call);
    Reply weChatPrepayInfo(Call& call);
    Reply list(Call& call);
    Reply confirmReceipt(Call& call);
    Reply review(Call& call);
    Reply reviewWhole(Call& call);
    Reply tracking(Call& call);
    // The orderid of the call: the viewer's order, received and not yet reviewed; else ApiError.
    int64_t reviewableOrder(Call& call);

    std::vector<StoreLines> chosen(const Call& call);
    nlohmann::json addresses(int64_t viewer);
    nlohmann::json checkoutOf(const std::vector<StoreLines>& stores, int64_t* total);
    int64_t requireAddress(Call& call, int64_t viewer);
    // Places one order per store, all paid by the first one's id; answers that order's record.
    nlohmann::json placeOrders(Call& call, const std::vector<StoreLines>& stores, int64_t addressId);
    void addReview(Call& call, int64_t orderId, int64_t skuId, int64_t star, const std::string& text);

    StateContext& context_;
    Catalogue& catalogue_;
};

}  // namespace demo
