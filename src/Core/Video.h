#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"

namespace zarv {

// A video record: a video block's or a video post's `video`, and the composer's video (the same
// record, from the server or made by the recorder): its address, media id and cover picture.
class Video : public RecordView {
public:
    using RecordView::RecordView;

    // The address ("" for none); as sent.
    std::string url() const { return text("url"); }
    // The media id on the upload service (0 until sent).
    int64_t mid() const { return integer("mid"); }
    Picture cover() const { return Picture(object("pic")); }
};

}  // namespace zarv
