#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Core/RecordView.h"

namespace zarv {

// One SKU of a store's goods (an element of the goods' `skus`): the buyable combination of one
// option of each standard, with its own price.
class Sku : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    // The price in whole fen.
    int64_t price() const { return integer("price"); }
    // Whether this SKU is the one of these options: its `propertis` is exactly the text of the
    // option ids joined by ":" ("12:40"). Only a text matches; a number sent there never does.
    bool matches(std::string_view optionIds) const {
        const fnd::Value propertis = object("propertis");
        return propertis.isString() && propertis.stringValue() == optionIds;
    }
};

// One standard of a store's goods (an element of its `standards`): the group's title and the
// options a buyer picks from.
class GoodsStandard : public RecordView {
public:
    using RecordView::RecordView;

    class Option : public RecordView {
    public:
        using RecordView::RecordView;
        int64_t id() const { return integer("id"); }
        std::string name() const { return text("name"); }
    };

    std::string name() const { return text("name"); }
    RecordList<Option> options() const { return RecordList<Option>(object("info")); }
};

// One option of the single-goods sheet (an element of the goods' `color` or `standard`), the
// option an order of it was made with: its id and its text.
class GoodsOption : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string text() const { return RecordView::text("c"); }
};

}  // namespace zarv
