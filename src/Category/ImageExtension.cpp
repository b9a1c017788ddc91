#include "Category/ImageExtension.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "foundation/Log.h"

namespace zarv {

namespace {

using ui::ImageOrientation;

// Pictures larger than this are refused, as decoding refuses them.
constexpr double kImageExtensionMaxPixels = 64.0 * 1024 * 1024;

// A size of at least one pixel each way and within the limit (at scale 1).
bool drawableSize(ui::Size size) {
    return size.width > 0 && size.height > 0 && std::ceil(size.width) * std::ceil(size.height) <= kImageExtensionMaxPixels;
}

// One box pass of odd width `box` along the rows (horizontal) or the columns of a plane of w × h
// floats, edges extended.
void boxPass(std::span<const float> src, std::span<float> dst, int w, int h, int box, bool horizontal) {
    int r = box / 2;
    int lineLen = horizontal ? w : h;
    int lines = horizontal ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> size_t {
            i = std::clamp(i, 0, lineLen - 1);
            int x = horizontal ? i : line, y = horizontal ? line : i;
            return static_cast<size_t>(y) * w + x;
        };
        double sum = 0;
        for (int i = -r; i <= r; ++i) sum += src[at(i)];
        for (int i = 0; i < lineLen; ++i) {
            dst[at(i)] = static_cast<float>(sum / box);
            sum += src[at(i + r + 1)] - src[at(i - r)];
        }
    }
}

// One pixel of the dark effect from its blurred premultiplied value p: saturated, then under the
// tint.
ui::Image::Pixel darkEffectPixel(const float* p) {
    constexpr double saturation = 1.8;
    constexpr double tintWhite = 0.11, tintAlpha = 0.73;
    double alpha = p[3];
    double rgb[3] = {0, 0, 0};
    if (alpha > 0)
        for (int c = 0; c < 3; ++c) rgb[c] = p[c] / alpha;
    double lum = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    for (double& c : rgb) c = std::clamp(lum + saturation * (c - lum), 0.0, 1.0);
    // The tint drawn over the blurred picture (source-over).
    double outAlpha = tintAlpha + alpha * (1 - tintAlpha);
    ui::Image::Pixel px;
    uint8_t* channels[3] = {&px.r, &px.g, &px.b};
    for (int c = 0; c < 3; ++c) {
        double premul = tintWhite * tintAlpha + rgb[c] * alpha * (1 - tintAlpha);
        *channels[c] = static_cast<uint8_t>(std::lround(std::clamp(premul / outAlpha, 0.0, 1.0) * 255));
    }
    px.a = static_cast<uint8_t>(std::lround(outAlpha * 255));
    return px;
}

}  // namespace

ui::ImagePtr imageWithColor(ui::Color color) { return imageWithColor(color, {1, 1}, 0); }

ui::ImagePtr imageWithColor(ui::Color color, ui::Size size, double roundSize) {
    if (!drawableSize(size)) return nullptr;
    auto image = ui::Image::solid(color, size, 1);
    return roundSize > 0 ? image->withRoundedCorners(roundSize) : image;
}

ui::ImagePtr imageCroppingToRect(const ui::ImagePtr& image, const ui::Rect& rect) {
    if (!image || !drawableSize(rect.size)) return nullptr;
    auto upright = fixOrientation(image);
    auto out = std::make_shared<ui::Image>(static_cast<int>(std::ceil(rect.width() - 1e-9)),
                                           static_cast<int>(std::ceil(rect.height() - 1e-9)), 1);
    out->draw(*upright, {-rect.x(), -rect.y(), upright->size().width, upright->size().height});
    return out;
}

ui::ImagePtr imageByCroppingSelf(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    return imageCroppingToRect(image, {{0, 0}, image->size()});
}

ui::ImagePtr fixOrientation(const ui::ImagePtr& image) {
    if (!image || image->orientation() == ImageOrientation::Up) return image;
    return image->upright();
}

ui::ImagePtr applyDarkEffect(const ui::ImagePtr& image) {
    if (!image || image->empty() || image->size().width < 1 || image->size().height < 1) {
        fnd::Log::error("applyDarkEffect: the picture is smaller than 1 by 1 point or has no pixel data");
        return nullptr;
    }
    auto upright = fixOrientation(image);
    const int w = upright->pixelWidth(), h = upright->pixelHeight();
    const auto& rgba = upright->rgba();

    // Premultiplied floats, so that transparent pixels do not bleed their colour into the blur: a
    // plane a channel, blurred one at a time through one scratch plane (a full screen's four
    // planes and a scratch take 20 MB, where interleaved channels and their scratch took 32).
    const size_t area = static_cast<size_t>(w) * h;
    std::vector<float> planes(area * 4), scratch(area);
    for (size_t i = 0; i < area; ++i) {
        const float alpha = rgba[i * 4 + 3] / 255.0f;
        for (size_t c = 0; c < 3; ++c) planes[c * area + i] = rgba[i * 4 + c] / 255.0f * alpha;
        planes[3 * area + i] = alpha;
    }

    // Three box passes approximate a Gaussian of the radius.
    const double radius = 20 * upright->scale();
    int box = static_cast<int>(std::floor(radius * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    if (box % 2 == 0) ++box;
    if (box > 1) {
        for (size_t c = 0; c < 4; ++c) {
            const auto plane = std::span<float>(planes).subspan(c * area, area);
            for (int pass = 0; pass < 3; ++pass) {
                boxPass(plane, scratch, w, h, box, true);
                boxPass(scratch, plane, w, h, box, false);
            }
        }
    }

    auto out = std::make_shared<ui::Image>(w, h, upright->scale());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const float p[4] = {planes[i], planes[area + i], planes[2 * area + i], planes[3 * area + i]};
            out->setPixel(x, y, darkEffectPixel(p));
        }
    }
    return out;
}

}  // namespace zarv

namespace zarv {

ui::ImagePtr resizableImage(const ui::ImagePtr& image, const ui::EdgeInsets& capInsets, ui::Size size) {
    if (!image || image->empty() || size.width <= 0 || size.height <= 0) return nullptr;
    const double scale = image->scale();
    const int64_t pixels = static_cast<int64_t>(std::ceil(size.width * scale)) * static_cast<int64_t>(std::ceil(size.height * scale));
    if (pixels > 64LL * 1000 * 1000) return nullptr;
    auto out = std::make_shared<ui::Image>(static_cast<int>(std::ceil(size.width * scale)),
                                           static_cast<int>(std::ceil(size.height * scale)), scale);
    const ui::Size from = image->size();
    // Column and row edges in the picture and in the result: caps keep their size (shrunk
    // together when the result is smaller than both caps).
    auto edges = [](double total, double first, double last, double target) {
        double a = first, b = last;
        if (a + b > target && a + b > 0) {
            a = target * first / (first + last);
            b = target - a;
        }
        return std::array<double, 4>{0, a, target - b, target};
    };
    auto src = [](double total, double first, double last) {
        return std::array<double, 4>{0, std::min(first, total), std::max(total - last, std::min(first, total)), total};
    };
    const auto sx = src(from.width, capInsets.left, capInsets.right);
    const auto sy = src(from.height, capInsets.top, capInsets.bottom);
    const auto dx = edges(from.width, capInsets.left, capInsets.right, size.width);
    const auto dy = edges(from.height, capInsets.top, capInsets.bottom, size.height);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const ui::Rect part{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const ui::Rect target{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (part.isEmpty() || target.isEmpty()) continue;
            auto piece = image->cropped(part);
            if (piece && !piece->empty()) out->draw(*piece, target);
        }
    }
    out->setName(image->name());
    return out;
}

}  // namespace zarv
