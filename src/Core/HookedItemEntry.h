#pragma once

#include <cstdint>

#include "Core/RecordView.h"
#include "Core/RelatedItem.h"

namespace zarv {

// One hooked item of a user (an element of `articles` on the Me page, the user page and a post's
// hook overlay): the item, the post through which the user got hooked and the goods offered as the
// cure.
class HookedItemEntry : public RecordView {
public:
    using RecordView::RecordView;

    RelatedItem item() const { return RelatedItem(object("a")); }
    int64_t itemId() const { return item().id(); }
    // The post (0 when there is none).
    int64_t tid() const { return integer("tid"); }
    // The goods' jump record, handed whole to the goods router (nil when absent).
    fnd::Value product() const { return object("p"); }
    // A post's hook rows: 1 while the signed-in user has the item hooked.
    int32_t isAttention() const { return int32("isattention"); }
    void setAttention(int32_t state) const { put("isattention", state); }

    // An entry of this item alone (a post's one related item).
    static HookedItemEntry withItem(const RelatedItem& item) { return HookedItemEntry(fnd::Value::dict({{"a", item.value()}})); }
};

}  // namespace zarv
