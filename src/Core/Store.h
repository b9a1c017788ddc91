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
    // The numbers of its goods and of the users who follow it (the goods page's store row).
    int64_t productCount() const { return integer("productCount"); }
    int64_t totalCare() const { return integer("totalcare"); }
    // Non-zero when the signed-in user follows the shop. A follow is not written back: a row shown
    // again shows the record's own state.
    int32_t isCare() const { return int32("isCare"); }
    // The shop page's head: whether the shop is verified, and its banner picture.
    bool isVerified() const { return int32("isrz") == 1; }
    Picture infoPic() const { return Picture(object("infoPic")); }
};

}  // namespace zarv
