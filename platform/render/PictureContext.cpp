/*
 * Draws pictures and text with cairo straight into a byte buffer and hands that same buffer on as
 * a ui::Image. The Impl exists only while there is something to draw into: a failed construction
 * or takePicture() leaves it null, and drawing calls then do nothing. The buffer holds
 * premultiplied words while cairo draws and becomes straight RGBA bytes in place at the end.
 */
#include "render/PictureContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/CairoPainter.h"
#include "render/PictureCache.h"
#include "render/PixelWords.h"
#include "ui/AttributedText.h"
#include "ui/TextMeasurer.h"

namespace render {

namespace {
constexpr int kPictureContextMaxPixelSide = 16384;
}

struct PictureContext::Impl {
    // The surface's pixels, rows without padding: the picture taken keeps them.
    std::vector<uint8_t> pixels;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // What the pictures drawn into it are drawn from, for as long as it draws.
    PictureCache pictures;
    // The surface points into pixels, which is freed only after this body has run. cr is null when
    // the surface failed or takePicture() has already destroyed it.
    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

PictureContext::PictureContext(int pixelWidth, int pixelHeight) {
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kPictureContextMaxPixelSide || pixelHeight > kPictureContextMaxPixelSide) return;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth);
    // The buffer is later passed on whole, so rows must follow each other directly: 10 pixels need
    // a stride of exactly 40 bytes.
    if (stride != pixelWidth * 4) return;
    auto impl = std::make_unique<Impl>();
    impl->pixels.resize(static_cast<size_t>(stride) * static_cast<size_t>(pixelHeight));
    impl->surface = cairo_image_surface_create_for_data(impl->pixels.data(), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, stride);
    // On a return here the local Impl frees what was made, and the width and height stay 0.
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return;
    impl->cr = cairo_create(impl->surface);
    if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) return;
    impl_ = std::move(impl);
    width_ = pixelWidth;
    height_ = pixelHeight;
}

PictureContext::PictureContext(const ui::Image& picture) : PictureContext(picture.pixelWidth(), picture.pixelHeight()) {
    if (!impl_) return;
    // The loop below copies rows in their stored order, so any other orientation goes through the
    // painter.
    if (picture.orientation() != ui::ImageOrientation::Up) {
        drawImage(picture, {0, 0, static_cast<double>(width_), static_cast<double>(height_)});
        return;
    }
    const size_t rowPixels = static_cast<size_t>(width_);
    auto* words = reinterpret_cast<uint32_t*>(impl_->pixels.data());
    for (size_t y = 0; y < static_cast<size_t>(height_); ++y)
        premultiplyRow(picture.rgba().data() + y * rowPixels * 4, words + y * rowPixels, rowPixels);
    // The words were written behind cairo's back, so it has to be told.
    cairo_surface_mark_dirty(impl_->surface);
}

PictureContext::~PictureContext() = default;

void PictureContext::translate(double dx, double dy) {
    // A NaN or infinite matrix would put the cairo context into an error state that lasts, losing
    // every later draw.
    if (impl_ && std::isfinite(dx) && std::isfinite(dy)) cairo_translate(impl_->cr, dx, dy);
}

void PictureContext::rotate(double radians) {
    if (impl_ && std::isfinite(radians)) cairo_rotate(impl_->cr, radians);
}

void PictureContext::flipVertical() {
    if (impl_) cairo_scale(impl_->cr, 1, -1);
}

void PictureContext::save() {
    if (impl_) cairo_save(impl_->cr);
}

void PictureContext::restore() {
    if (impl_) cairo_restore(impl_->cr);
}

void PictureContext::drawImage(const ui::Image& image, const ui::Rect& rect) {
    if (!impl_ || image.empty() || rect.isEmpty()) return;
    // The painter lives for one call, but the cache outlasts it, so drawing the same image again
    // can reuse its copies.
    CairoPainter painter(impl_->cr, impl_->pictures);
    painter.drawImage(image, rect, ui::ContentMode::ScaleToFill);
}

void PictureContext::drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font, ui::Color color,
                              const ui::TextLayoutOptions& options) {
    if (!impl_ || text.empty()) return;
    cairo_save(impl_->cr);
    ui::TextMeasurer::draw(impl_->cr, ui::AttributedText(text), font, color, rect, options);
    cairo_restore(impl_->cr);
}

ui::ImagePtr PictureContext::takePicture() {
    if (!impl_) return nullptr;
    cairo_destroy(std::exchange(impl_->cr, nullptr));
    // Ends cairo's use of the buffer before it is rewritten; reset() below releases the surface
    // itself.
    cairo_surface_finish(impl_->surface);
    // The words become straight RGBA bytes in their own place: the picture takes the buffer.
    auto& pixels = impl_->pixels;
    unpremultiplyRow(reinterpret_cast<const uint32_t*>(pixels.data()), pixels.data(), pixels.size() / 4);
    auto picture = ui::Image::fromRGBA(width_, height_, std::move(pixels));
    impl_.reset();
    width_ = height_ = 0;
    return picture;
}

}  // namespace render
