// The picture helpers of VOZedor: pictures for sending and sharing, small picture makers.
#include <cmath>

#include "Category/VOZedor.h"
#include "render/Renderer.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// Larger contexts are refused rather than allocated.
constexpr double kVOZedorPictureMaxPixels = 64.0 * 1024 * 1024;

// A transparent scale-1 context of size points, or nothing when it would be empty or too large.
ui::ImagePtr context(ui::Size size) {
    // Rounding up keeps a fractional last row or column inside the picture.
    const double w = std::ceil(size.width), h = std::ceil(size.height);
    // Written as a negated "at least 1" so that NaN is refused too, which a plain "less than 1"
    // would let through.
    if (!(w >= 1 && h >= 1) || w * h > kVOZedorPictureMaxPixels) return nullptr;
    return std::make_shared<ui::Image>(static_cast<int>(w), static_cast<int>(h), 1);
}

}  // namespace

// Only shrinks: a null, empty or narrow enough picture comes back as the same object. A picture
// twice as wide as kSendWidth is drawn at half its height, which keeps the proportions.
ui::ImagePtr VOZedor::imageFromSendWhitImage(const ui::ImagePtr& image) {
    if (!image || image->empty()) return image;
    const ui::Size size = image->size();
    if (size.width <= kSendWidth) return image;
    const float f = static_cast<float>(size.width / kSendWidth);
    const double height = size.height / f;
    auto out = context({kSendWidth, height});
    if (!out) return nullptr;
    out->draw(*image, {0, 0, kSendWidth, height});
    return out;
}

ui::ImagePtr VOZedor::imageWithImageSimple(const ui::ImagePtr& image) {
    if (!image || image->empty()) return nullptr;
    const ui::Size half{image->size().width / 2, image->size().height / 2};
    auto out = context(half);
    if (!out) return nullptr;
    out->draw(*image, {0, 0, half.width, half.height});
    return out;
}

// The limit is in bytes and is a goal, not a guarantee: quality falls from 0.9 in steps of 0.1 to
// 0.1, and the last result is returned even if still larger.
std::optional<std::string> VOZedor::shareWXThumbImage(const ui::ImagePtr& image, int64_t limit) {
    auto half = imageWithImageSimple(image);
    if (!half) return std::nullopt;
    std::string data = half->jpegData(0.9);
    // Each try encodes the halved picture afresh, so the losses of earlier tries do not add up.
    for (int n = 8; n >= 1 && static_cast<int64_t>(data.size()) > limit; --n)
        data = half->jpegData(static_cast<float>(n) / 10.0f);
    return data;
}

ui::ImagePtr VOZedor::colorToImageWhitColor(ui::Color color) {
    return ui::Image::solid(color, {10, 10}, ui::Screen::main().scale());
}

ui::ImagePtr VOZedor::convertViewToImageForView(ui::View& view, ui::Rect rect) {
    const ui::Size size = view.frame().size;
    // The limit applies to the whole view, not to rect, because the view is rendered completely
    // and cropped afterwards.
    if (!(size.width >= 1 && size.height >= 1) || std::ceil(size.width) * std::ceil(size.height) > kVOZedorPictureMaxPixels)
        return nullptr;
    auto drawn = render::Renderer(1).renderView(view, size);
    return drawn ? drawn->cropped(rect) : nullptr;
}

ui::ImagePtr VOZedor::addImage(const ui::ImagePtr& image, const ui::ImagePtr& mark, ui::Size markSize) {
    if (!image || image->empty()) return nullptr;
    // The picture is enlarged three times, but markSize and the margin of 10 are in the enlarged
    // coordinates. A 100 by 100 picture becomes 300 by 300, and a 60 by 20 mark lands at (230,
    // 270).
    const double w = image->size().width * 3, h = image->size().height * 3;
    auto out = context({w, h});
    if (!out) return nullptr;
    out->draw(*image, {0, 0, w, h});
    if (mark && !mark->empty())
        out->draw(*mark, {w - markSize.width - 10, h - markSize.height - 10, markSize.width, markSize.height});
    return out;
}

}  // namespace zarv
