#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// One of the most hooked items of a circle home's ranking (an element of its `toxic`): its
// picture and its share.
class ZoomRankedItem : public RecordView {
public:
    using RecordView::RecordView;

    std::string head() const { return text("head"); }
    // The share as sent when it is a text; a number shows its whole part, anything else 0.
    std::string ratioText() const {
        const fnd::Value ratio = object("ratio");
        if (ratio.isString()) return ratio.stringValue();
        return std::to_string(static_cast<int32_t>(ratio.isNumber() ? ratio.intValue() : 0));
    }
};

}  // namespace zarv
