#include "render/CairoPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ui/Image.h"
#include "ui/TextMeasurer.h"

namespace render {

namespace {

cairo_t* ctx(void* p) { return static_cast<cairo_t*>(p); }

// A rectangle path with rounded corners (the radius is limited to half the shorter side).
void roundedRect(cairo_t* cr, const ui::Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(std::abs(r.width()), std::abs(r.height())) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The picture's straight RGBA pixels as cairo's premultiplied native-endian ARGB.
SurfacePtr surfaceFor(const ui::Image& image) {
    int w = image.pixelWidth(), h = image.pixelHeight();
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const auto& rgba = image.rgba();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* src = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, src += 4) {
            uint32_t a = src[3];
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(src[0]) << 16) | (pre(src[1]) << 8) | pre(src[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

CairoPainter::CairoPainter(void* cairoContext) : cr_(cairoContext) {}

void CairoPainter::save() {
    cairo_save(ctx(cr_));
    alphas_.push_back(alphas_.back());
}

void CairoPainter::restore() {
    if (depth() <= floor_) return;  // unbalanced restore: ignored
    alphas_.pop_back();
    cairo_restore(ctx(cr_));
}

void CairoPainter::restoreTo(size_t depth) {
    while (this->depth() > depth && this->depth() > 0) {
        alphas_.pop_back();
        cairo_restore(ctx(cr_));
    }
}

void CairoPainter::translate(double dx, double dy) { cairo_translate(ctx(cr_), dx, dy); }

void CairoPainter::scale(double sx, double sy) {
    // A zero scale would make the matrix singular and put cairo in an error state for good.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    cairo_scale(ctx(cr_), sx, sy);
}

void CairoPainter::clipToRect(const ui::Rect& rect, double cornerRadius) {
    cairo_t* cr = ctx(cr_);
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    cairo_clip(cr);
}

void CairoPainter::setAlpha(double alpha) { alphas_.back() *= std::clamp(alpha, 0.0, 1.0); }

void CairoPainter::setColor(ui::Color c) {
    cairo_set_source_rgba(ctx(cr_), c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0) * alpha());
}

void CairoPainter::fillRect(const ui::Rect& rect, ui::Color color, double cornerRadius) {
    if (color.isClear() || rect.isEmpty()) return;
    cairo_t* cr = ctx(cr_);
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    setColor(color);
    cairo_fill(cr);
}

void CairoPainter::strokeRect(const ui::Rect& rect, ui::Color color, double lineWidth, double cornerRadius) {
    if (color.isClear() || lineWidth <= 0) return;
    cairo_t* cr = ctx(cr_);
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    setColor(color);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void CairoPainter::rotate(double radians) {
    if (std::isfinite(radians)) cairo_rotate(ctx(cr_), radians);
}

void CairoPainter::strokeDashedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const std::vector<double>& pattern) {
    if (color.isClear() || lineWidth <= 0) return;
    // cairo takes no pattern whose lengths are negative or all zero: such a pattern draws solid.
    bool usable = !pattern.empty() && std::all_of(pattern.begin(), pattern.end(), [](double d) { return d >= 0 && std::isfinite(d); }) &&
                  std::any_of(pattern.begin(), pattern.end(), [](double d) { return d > 0; });
    cairo_t* cr = ctx(cr_);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    setColor(color);
    cairo_set_line_width(cr, lineWidth);
    if (usable) cairo_set_dash(cr, pattern.data(), static_cast<int>(pattern.size()), 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CairoPainter::drawLine(ui::Point from, ui::Point to, ui::Color color, double lineWidth) {
    if (color.isClear() || lineWidth <= 0) return;
    cairo_t* cr = ctx(cr_);
    cairo_new_path(cr);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    setColor(color);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void CairoPainter::drawImage(const ui::Image& image, const ui::Rect& rect, ui::ContentMode mode) {
    if (image.empty()) {
        drawMissingImage(image.name(), rect);
        return;
    }
    ui::Size size = image.size();
    drawImagePart(image, {{0, 0}, size}, ui::contentRect(mode, size, rect));
}

void CairoPainter::drawImagePart(const ui::Image& image, const ui::Rect& source, const ui::Rect& rect) {
    if (image.empty()) {
        drawMissingImage(image.name(), rect);
        return;
    }
    if (rect.isEmpty() || source.isEmpty()) return;
    auto surface = surfaceFor(image);
    if (!surface) return;
    cairo_t* cr = ctx(cr_);
    double s = image.scale();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, rect.width() / (source.width() * s), rect.height() / (source.height() * s));
    cairo_set_source_surface(cr, surface.get(), -source.x() * s, -source.y() * s);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Edge pixels extend so that scaled edges do not fade into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha());
    cairo_restore(cr);
}

void CairoPainter::drawText(const ui::AttributedText& text, const ui::Rect& rect, const ui::Font& font,
                            ui::Color color, const ui::TextLayoutOptions& options) {
    if (text.empty() || alpha() <= 0) return;
    cairo_t* cr = ctx(cr_);
    bool group = alpha() < 1;
    if (group) cairo_push_group(cr);
    ui::TextMeasurer::draw(cr, text, font, color, rect, options);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha());
    }
}

void CairoPainter::drawMissingImage(const std::string& name, const ui::Rect& rect) {
    if (rect.isEmpty()) return;
    save();
    clipToRect(rect, 0);
    fillRect(rect, ui::Color::hex(0xe4e4e4), 0);
    strokeRect(rect.insetBy(0.5, 0.5), ui::Color::hex(0xb8b8b8), 1, 0);
    if (!name.empty()) {
        double size = std::clamp(std::min(rect.width(), rect.height()) / 4, 6.0, 12.0);
        ui::Font font = ui::Font::systemFont(size);
        ui::TextLayoutOptions options{ui::TextAlignment::Center, ui::LineBreakMode::CharWrap, 0};
        ui::Rect inner = rect.insetBy(2, 2);
        ui::AttributedText text(name);
        double height = ui::TextMeasurer::boundingSize(text, font, {inner.width(), inner.height()}, options).height;
        ui::Rect box{inner.x(), inner.y() + std::max(0.0, (inner.height() - height) / 2), inner.width(), height};
        drawText(text, box, font, ui::Color::hex(0x808080), options);
    }
    restore();
}

}  // namespace render
