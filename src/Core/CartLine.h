#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Core/OrderLine.h"
#include "Core/Picture.h"
#include "Core/RecordView.h"
#include "Core/Store.h"

namespace zarv {

// One line of the shopping cart (an element of a cart store's `products` or of the invalid
// goods, `exDatas`). The cart's choices (selected, count) write through to the record its rows share.
class CartLine : public RecordView {
public:
    using RecordView::RecordView;

    // The cart line's own id: the key of the stored choices and the id a deletion sends.
    int64_t buyCarId() const { return integer("buyCarId"); }
    // The goods id (opens the goods page) and the SKU handed to checkout.
    int64_t id() const { return integer("id"); }
    int64_t skuId() const { return integer("skuId"); }
    std::string title() const { return text("title"); }
    Picture pic() const { return Picture(object("pic")); }
    // The unit price in fen.
    int64_t price() const { return integer("price"); }
    // The chosen standards, shown as chips.
    RecordList<OrderLine::Standard> standards() const { return RecordList<OrderLine::Standard>(object("standards")); }
    // Why the goods can no longer be bought (invalid goods only).
    std::string exReason() const { return text("exReason"); }

    // Selected is 1, anything else is not; the count bought.
    int64_t select() const { return integer("select"); }
    bool isSelected() const { return selectFlag() == 1; }
    // The flag as the rows read it (within 32 bits).
    int32_t selectFlag() const { return int32("select"); }
    int64_t pnum() const { return integer("pnum"); }
    // The count as the rows and the total read it (within 32 bits).
    int32_t count() const { return int32("pnum"); }
    void setSelect(int64_t select) const { put("select", select); }
    void setPnum(int64_t pnum) const { put("pnum", pnum); }
};

// One store of the shopping cart (an element of `datas`): the store and its cart lines.
class CartStore : public RecordView {
public:
    using RecordView::RecordView;

    Store store() const { return Store(object("store")); }
    RecordList<CartLine> products() const { return RecordList<CartLine>(object("products")); }
    void setProducts(fnd::Value list) const { put("products", std::move(list)); }
    // 1 when every line of the store is selected (the page works it out and writes it through).
    int64_t allSelect() const { return integer("allSelect"); }
    int32_t allSelectFlag() const { return int32("allSelect"); }
    void setAllSelect(int64_t all) const { put("allSelect", all); }
};

// A page of the shopping cart as the server answers it ("buycar/myBuyCar.json"): stores from the
// page's start, the server's count of stores, and the goods no longer sold with their count.
class CartPage : public RecordView {
public:
    using RecordView::RecordView;

    // The stores (CartStore records) as sent.
    fnd::Value stores() const { return object("datas"); }
    int32_t total() const { return int32("total"); }
    // The goods no longer sold (CartLine records) as sent.
    fnd::Value invalid() const { return object("exDatas"); }
    int32_t exTotal() const { return int32("exTotal"); }
};

}  // namespace zarv
