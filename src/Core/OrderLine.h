#pragma once

#include <cstdint>
#include <string>

#include "Core/OrderStatus.h"
#include "Core/Picture.h"
#include "Core/RecordView.h"

namespace zarv {

// One goods line of an order (an element of its `products`).
class OrderLine : public RecordView {
public:
    using RecordView::RecordView;

    // One chosen standard: its name and the option chosen.
    class Standard : public RecordView {
    public:
        using RecordView::RecordView;
        std::string name() const { return text("name"); }
        std::string choice() const { return stringValueForKey(object("info"), "name"); }
    };

    // The goods id (opens the goods page).
    int64_t id() const { return integer("id"); }
    int64_t skuId() const { return integer("skuId"); }
    std::string title() const { return text("title"); }
    Picture pic() const { return Picture(object("pic")); }
    // The quantity bought, and the price of one in fen.
    int32_t pnum() const { return int32("pnum"); }
    int64_t price() const { return integer("price"); }
    RecordList<Standard> standards() const { return RecordList<Standard>(object("standards")); }
    // The after-sales state; a change writes through to the order every holder shares.
    ExchangeStatus exchangeStatus() const { return static_cast<ExchangeStatus>(integer("exchangestatus")); }
    void setExchangeStatus(ExchangeStatus status) const { put("exchangestatus", static_cast<int64_t>(status)); }
};

}  // namespace zarv
