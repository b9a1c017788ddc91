#include "Core/BarImage.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Category/ColorHex.h"

namespace zarv {

namespace {

// Relative luminance of an sRGB colour (0 black … 1 white).
double luminance(ui::Color c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(ui::Color a, ui::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The one colour of a glyph-like picture (every visible pixel about the same colour); nothing for
// a picture of several colours, or of none.
std::optional<ui::Color> glyphColor(const ui::Image& image) {
    const auto& px = image.rgba();
    double r = 0, g = 0, b = 0, weight = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const double a = px[i + 3] / 255.0;
        r += px[i] * a, g += px[i + 1] * a, b += px[i + 2] * a, weight += a;
    }
    if (weight <= 0) return std::nullopt;
    r /= weight, g /= weight, b /= weight;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        if (px[i + 3] < 128) continue;
        if (std::abs(px[i] - r) > 48 || std::abs(px[i + 1] - g) > 48 || std::abs(px[i + 2] - b) > 48) return std::nullopt;
    }
    return ui::Color::rgba(r / 255, g / 255, b / 255);
}

}  // namespace

ui::ImagePtr readableBarImage(const ui::ImagePtr& image, HeadNavigationStyle style) {
    if (!image || image->empty()) return image;
    const bool light = style == kHeadNavigationStyleLight;
    // The dark bar is black at 0.8 over the page: black is what its icons stand on.
    const ui::Color bar = light ? rgb(246, 246, 246) : ui::Color::black();
    auto color = glyphColor(*image);
    if (!color || contrast(*color, bar) >= 3) return image;
    return image->tinted(light ? rgb(70, 70, 70) : ui::Color::white());
}

ui::ImagePtr backArrowImage(HeadNavigationStyle style) { return readableBarImage(ui::Image::named("导航返回icon"), style); }

}  // namespace zarv
