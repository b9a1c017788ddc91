#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// The server's record of one photo tag (TagModel keeps it): its id, its name as sent, the point in
// whole percent of the picture's width and height, and the bubble's side (`type`).
class PhotoTag : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    int32_t left() const { return int32("left"); }
    int32_t top() const { return int32("top"); }
    int32_t type() const { return int32("type"); }
};

}  // namespace zarv
