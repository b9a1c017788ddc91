/*
 * Converts pictures to PNG bytes and back, with a null picture and empty data standing for each
 * other.
 */
#include "Category/RFImageToDataTransformer.h"

namespace zarv {

std::string RFImageToDataTransformer::transformedValue(const ui::ImagePtr& image) const {
    return image ? image->pngData() : std::string();
}

ui::ImagePtr RFImageToDataTransformer::reverseTransformedValue(std::string_view data) const {
    return data.empty() ? nullptr : ui::Image::decode(data);
}

}  // namespace zarv
