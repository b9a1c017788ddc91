#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A picture record: the head picture and the pictures of a post, a picture block, a video's cover.
class Picture : public RecordView {
public:
    using RecordView::RecordView;

    // The address of the picture ("" for none).
    std::string img() const { return text("img"); }
    // The address as sent (a text, or whatever else the server put there).
    fnd::Value imgValue() const { return object("img"); }
    // The size in pixels (0 when unknown).
    int32_t width() const { return int32("w"); }
    int32_t height() const { return int32("h"); }
    // The size with its fraction, as sent (the image model scales by it).
    double exactWidth() const { return real("w"); }
    double exactHeight() const { return real("h"); }
    // The media id on the upload service.
    int64_t mid() const { return integer("mid"); }
};

}  // namespace zarv
