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
    // Whether the address was sent as a text (a number or nothing is not one).
    bool hasImgText() const { return object("img").isString(); }
    // The size in pixels (0 when unknown).
    int32_t width() const { return int32("w"); }
    int32_t height() const { return int32("h"); }
    // The size with its fraction, as sent (the image model scales by it).
    double exactWidth() const { return real("w"); }
    double exactHeight() const { return real("h"); }
    // Whether a width and a height were sent at all.
    bool hasWidth() const { return sent("w"); }
    bool hasHeight() const { return sent("h"); }
    // The media id on the upload service.
    int64_t mid() const { return integer("mid"); }
};

}  // namespace zarv
