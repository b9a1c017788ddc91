#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/ContentMode.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {
class ImageView;
class View;
}  // namespace ui

namespace zarv {

// Everything a picture view is built with, in one value, as ViewOptions is for a plain view:
//   kitImageView(*cell, {.frame = {10, 10, 40, 40}, .cornerRadius = 20, .clips = true, .id = "user.avatar"});
// The picture itself, when it comes from an address, is set later.
struct ImageViewOptions {
    ui::Rect frame{};
    ui::ImagePtr image{};
    std::optional<ui::ContentMode> contentMode{};
    std::optional<ui::Color> background{};
    double cornerRadius = 0;
    bool clips = false;
    double borderWidth = 0;
    std::optional<ui::Color> borderColor{};
    std::string id{};
};

std::shared_ptr<ui::ImageView> makeKitImageView(const ImageViewOptions& options);
// The same picture view, added to parent.
std::shared_ptr<ui::ImageView> kitImageView(ui::View& parent, const ImageViewOptions& options);

}  // namespace zarv
