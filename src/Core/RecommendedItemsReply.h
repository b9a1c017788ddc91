#pragma once

#include <cstdint>

#include "Core/Item.h"
#include "Core/RecordView.h"

namespace zarv {

// A page of the recommended items: the items and how many there are in all.
class RecommendedItemsReply : public RecordView {
public:
    using RecordView::RecordView;

    RecordList<Item> items() const { return RecordList<Item>(object("as")); }
    int32_t total() const { return int32("total"); }
};

}  // namespace zarv
