/*
 * Builds the fixed-size picture view for a finished progress overlay, choosing its picture by
 * name.
 */
#include "Core/HUDMark.h"

namespace zarv {

std::shared_ptr<ui::ImageView> makeHUDMark(const std::string& pictureName) {
    auto mark = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 37, 37});
    mark->setImage(ui::Image::named(pictureName));
    return mark;
}

}  // namespace zarv
