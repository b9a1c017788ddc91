#include "render/PictureContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/CairoPainter.h"
#include "render/ViewDrawing.h"
#include "ui/AttributedText.h"
#include "ui/TextMeasurer.h"

namespace render {

namespace {
constexpr int kPictureContextMaxPixelSide = 16384;
}

struct PictureContext::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

PictureContext::PictureContext(int pixelWidth, int pixelHeight) {
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kPictureContextMaxPixelSide || pixelHeight > kPictureContextMaxPixelSide) return;
    auto impl = std::make_unique<Impl>();
    impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return;
    impl->cr = cairo_create(impl->surface);
    if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) return;
    impl_ = std::move(impl);
    width_ = pixelWidth;
    height_ = pixelHeight;
}

PictureContext::~PictureContext() = default;

void PictureContext::translate(double dx, double dy) {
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
    CairoPainter painter(impl_->cr);
    painter.drawImage(image, rect, ui::ContentMode::ScaleToFill);
}

void PictureContext::drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font, ui::Color color,
                              const ui::TextLayoutOptions& options) {
    if (!impl_ || text.empty()) return;
    cairo_save(impl_->cr);
    ui::TextMeasurer::draw(impl_->cr, ui::AttributedText(text), font, color, rect, options);
    cairo_restore(impl_->cr);
}

ui::ImagePtr PictureContext::takePicture() const { return impl_ ? imageFromSurface(impl_->surface, 1) : nullptr; }

}  // namespace render
