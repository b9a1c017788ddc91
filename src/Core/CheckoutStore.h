#pragma once

#include <cstdint>
#include <string>

#include "Core/CartLine.h"
#include "Core/RecordView.h"
#include "Core/Store.h"

namespace zarv {

// One store of the multi-store checkout (an element of its `datas`): the store, the cart lines
// bought from it, its freight and transport notes, its amount, and the buyer's note to it, which
// the page writes into the record it sends.
class CheckoutStore : public RecordView {
public:
    using RecordView::RecordView;

    Store store() const { return Store(object("store")); }
    RecordList<CartLine> products() const { return RecordList<CartLine>(object("products")); }
    // The freight and the transport texts ("" when the row is not shown).
    std::string freight() const { return text("freight"); }
    std::string ex() const { return text("ex"); }
    // The amount in fen.
    int64_t totalFee() const { return integer("totalfee"); }
    // The buyer's note ("" for none) and whether it is a text (only a text is sent on); an empty
    // note removes it.
    std::string postscript() const { return text("postscript"); }
    bool hasPostscriptText() const { return object("postscript").isString(); }
    void setPostscript(const std::string& note) const { put("postscript", note.empty() ? fnd::Value() : fnd::Value(note)); }
};

}  // namespace zarv
