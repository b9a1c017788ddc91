#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// A page of the recommended items: the items (as sent) and how many there are in all.
class RecommendedItemsReply : public RecordView {
public:
    using RecordView::RecordView;

    fnd::Value items() const { return object("as"); }
    int32_t total() const { return int32("total"); }
};

}  // namespace zarv
