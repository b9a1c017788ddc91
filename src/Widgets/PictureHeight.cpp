/*
 * Scales the height to the given width: 400 by 300 shown 200 wide gives 0.75 * 200 = 150.
 */
#include "Widgets/PictureHeight.h"

namespace zarv {

std::optional<double> pictureHeightAtWidth(const Picture& picture, double width) {
    const int32_t w = picture.width();
    const int32_t h = picture.height();
    if (w == 0 || h == 0) return std::nullopt;
    const float ratio = static_cast<float>(h) / static_cast<float>(w);
    return static_cast<double>(ratio) * width;
}

}  // namespace zarv
