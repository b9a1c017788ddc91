#pragma once

#include <cstdint>
#include <string>

#include "Core/CheckoutStore.h"
#include "Core/RecordView.h"

namespace zarv {

// What the checkout pages ask for before an order: the buyer's addresses (as sent), and the
// amount — for one goods its freight and transport texts, for the cart the stores bought from.
class CheckoutReply : public RecordView {
public:
    using RecordView::RecordView;

    fnd::Value addresses() const { return object("to"); }
    // The freight and the transport texts ("" when the row is not shown).
    std::string freight() const { return text("freight"); }
    std::string ex() const { return text("ex"); }
    // The amount in fen.
    int64_t totalFee() const { return integer("totalfee"); }
    // The stores as sent (the page keeps a copy it writes the buyer's notes into).
    fnd::Value stores() const { return object("datas"); }
};

}  // namespace zarv
