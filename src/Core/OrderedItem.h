#pragma once

#include <cstdint>
#include <string>

#include "Core/Address.h"
#include "Core/Order.h"
#include "Core/Picture.h"
#include "Core/Sku.h"
#include "Core/User.h"

namespace zarv {

// One ordered goods item as the order detail shows it: the order's own fields (number, amount,
// state, shipment) with the goods, its seller, the receiver and the order's times.
class OrderedItem : public Order {
public:
    using Order::Order;

    int64_t id() const { return integer("id"); }
    std::string title() const { return text("title"); }
    Picture pic() const { return Picture(object("pic")); }
    // The chosen colour and standard (`c` of each).
    std::string colorText() const { return GoodsOption(object("color")).text(); }
    std::string standardText() const { return GoodsOption(object("standard")).text(); }
    int64_t num() const { return integer("num"); }
    // The seller (`head`, `nick`).
    User seller() const { return User(object("user")); }

    // Whether the record carries an order id and a state at all (a missing one shows nothing).
    bool hasOrderId() const { return value_.contains("orderid"); }
    bool hasStatus() const { return object("ostatus").isNumber(); }

    // The receiver: name, phone and address.
    Address receiver() const { return Address(object("takeover")); }
    std::string receiverName() const { return receiver().name(); }
    std::string receiverMobile() const { return receiver().mobile(); }
    std::string receiverAddress() const { return receiver().address(); }

    // When the order was made and paid (0 when unknown).
    int64_t createdAt() const { return integer("creattime"); }
    int64_t paidAt() const { return integer("paytime"); }
};

}  // namespace zarv
