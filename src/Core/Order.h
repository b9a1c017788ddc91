#pragma once

#include <cstdint>
#include <string>

#include "Core/OrderLine.h"
#include "Core/OrderStatus.h"
#include "Core/RecordView.h"
#include "Core/Store.h"

namespace zarv {

// A store order of the order lists (an element of `orders`), read by its rows, the order pager and
// the after-sales and review pages.
class Order : public RecordView {
public:
    using RecordView::RecordView;

    // The id of every action on the order (payment, receipt, review, after-sales).
    int64_t orderId() const { return integer("orderid"); }
    // The number shown to the user and handed to the payment.
    std::string orderNo() const { return text("orderno"); }
    // The amount in fen.
    int64_t totalFee() const { return integer("totalfee"); }
    // The goods description (the payment's goods name).
    std::string pdes() const { return text("pdes"); }
    OrderStatus status() const { return static_cast<OrderStatus>(integer("ostatus")); }
    // Whether the completed order was reviewed.
    bool appraised() const { return int32("appraise") != 0; }
    Store store() const { return Store(object("store")); }
    RecordList<OrderLine> products() const { return RecordList<OrderLine>(object("products")); }

    // The shipment: courier, tracking number, tracking page, shipping time.
    std::string expressName() const { return stringValueForKey(object("express"), "name"); }
    std::string expressNo() const { return stringValueForKey(object("express"), "expressno"); }
    std::string expressMove() const { return text("expressmove"); }
    int64_t shippedAt() const { return integer("up"); }

    // A record of the four fields the payment reads (id, number, amount, description).
    fnd::Value paymentFields() const {
        return fnd::Value::dict({{"orderid", static_cast<long long>(orderId())},
                                 {"orderno", orderNo()},
                                 {"totalfee", static_cast<long long>(totalFee())},
                                 {"pdes", pdes()}});
    }
};

}  // namespace zarv
