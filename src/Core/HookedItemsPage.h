#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// A page of a user's hooked items as the server answers it (the Me page, the user page, a category
// of them, the next page): the entries (HookedItemEntry records) and how many there are in all.
class HookedItemsPage : public RecordView {
public:
    using RecordView::RecordView;

    // The entries as sent (nil when absent).
    fnd::Value articles() const { return object("articles"); }
    int64_t total() const { return integer("total"); }
};

}  // namespace zarv
