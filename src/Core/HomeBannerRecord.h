#pragma once

#include <cstdint>

#include "Core/Picture.h"
#include "Core/RecordView.h"

namespace zarv {

// A banner of a carousel (the home feed's and the community tab's) and the `ad` of a home feed row:
// its picture and what the banner router opens for it.
class HomeBannerRecord : public RecordView {
public:
    using RecordView::RecordView;

    Picture pic() const { return Picture(object("pic")); }
    // A banner whose picture address is not a text is left out of the home feed's carousel.
    bool hasPictureText() const { return pic().hasImgText(); }
    // The banner router's jump type, its item and the share record of a web page (nil for none).
    int32_t type() const { return int32("type"); }
    fnd::Value item() const { return object("item"); }
    fnd::Value share() const { return object("share"); }
};

}  // namespace zarv
