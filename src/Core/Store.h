#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"

namespace zarv {

// A shop as an order or a goods record carries it.
class Store : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    // The shop's picture (`img`).
    Picture head() const { return Picture(object("head")); }
};

}  // namespace zarv
