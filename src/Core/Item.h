#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// An item the community hooks ("中Zarv"): the item page's own record (`am`), a card of the
// recommended and hooked items, a row of the items' rank.
class Item : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    // The item's picture address.
    std::string head() const { return text("head"); }
    // How many users hooked it, and how many of them are verified owners.
    int64_t attention() const { return integer("attention"); }
    int64_t verifiedCount() const { return integer("rz"); }
    // A rank row: the item's score and its move since the last rank (1 up, 2 down, else none).
    int64_t rankScore() const { return integer("n"); }
    int32_t rankMove() const { return int32("ud"); }
};

}  // namespace zarv
