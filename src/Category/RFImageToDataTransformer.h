#pragma once

#include <string>
#include <string_view>

#include "ui/Image.h"

namespace zarv {

// A reversible value transformer for stored pictures: a picture becomes its PNG bytes, and bytes
// become a picture again.
class RFImageToDataTransformer {
public:
    static bool allowsReverseTransformation() { return true; }

    // PNG bytes of the picture; no picture gives no bytes.
    std::string transformedValue(const ui::ImagePtr& image) const;
    // The picture the bytes hold, or nullptr when they hold none.
    ui::ImagePtr reverseTransformedValue(std::string_view data) const;
};

}  // namespace zarv
