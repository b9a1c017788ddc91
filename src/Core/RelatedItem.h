#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// An item as posts, hooks and the composer name it: the related items of a post, the item of a
// hooked-item entry, an item found by the composer's search.
class RelatedItem : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    // The item's picture address.
    std::string head() const { return text("head"); }
    // The caption a goods row of a category shows under the item's picture.
    std::string caption() const { return text("tc"); }
};

}  // namespace zarv
