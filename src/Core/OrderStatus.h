#pragma once

#include <cstdint>

namespace zarv {

// The state of a store order (`ostatus`). The server may send a value this version does not know;
// it is kept as sent, and the pages show no state and no action for it.
enum class OrderStatus : int64_t {
    NotPaid = 0,
    Paid = 100,      // not shipped yet
    Shipped = 200,   // on its way, awaiting receipt
    Completed = 300,
};

// The after-sales state of one goods line of an order (`exchangestatus`).
enum class ExchangeStatus : int64_t {
    None = 0,
    Applied = 1,
    Agreed = 10,
    SendingBack = 20,
    Done = 100,
    Refused = 200,
};

}  // namespace zarv
