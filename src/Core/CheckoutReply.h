#pragma once

#include "Core/CheckoutStore.h"
#include "Core/RecordView.h"

namespace zarv {

// What the checkout pages ask for before an order: the buyer's addresses (as sent), and the
// amount — one goods' checkout answers it as one store's (freight and transport texts, the amount
// in fen), the cart's lists the stores bought from.
class CheckoutReply : public CheckoutStore {
public:
    using CheckoutStore::CheckoutStore;

    fnd::Value addresses() const { return object("to"); }
    // The stores as sent (the page keeps a copy it writes the buyer's notes into).
    fnd::Value stores() const { return object("datas"); }
};

}  // namespace zarv
