#include "render/CairoPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "render/BoxBlur.h"
#include "ui/Image.h"
#include "ui/TextMeasurer.h"

namespace render {

namespace {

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

// A rectangle path whose corners each take their own radius (scaled down alike where they would
// overlap).
void roundedRect(cairo_t* cr, const ui::Rect& r, const ui::CornerRadii& radii) {
    if (radii.isUniform()) {
        roundedRect(cr, r, radii.topLeft);
        return;
    }
    const ui::CornerRadii c = radii.fittedTo(r.size);
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + c.topLeft, y0);
    cairo_line_to(cr, x1 - c.topRight, y0);
    if (c.topRight > 0) cairo_arc(cr, x1 - c.topRight, y0 + c.topRight, c.topRight, -M_PI / 2, 0);
    cairo_line_to(cr, x1, y1 - c.bottomRight);
    if (c.bottomRight > 0) cairo_arc(cr, x1 - c.bottomRight, y1 - c.bottomRight, c.bottomRight, 0, M_PI / 2);
    cairo_line_to(cr, x0 + c.bottomLeft, y1);
    if (c.bottomLeft > 0) cairo_arc(cr, x0 + c.bottomLeft, y1 - c.bottomLeft, c.bottomLeft, M_PI / 2, M_PI);
    cairo_line_to(cr, x0, y0 + c.topLeft);
    if (c.topLeft > 0) cairo_arc(cr, x0 + c.topLeft, y0 + c.topLeft, c.topLeft, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

}  // namespace

CairoPainter::CairoPainter(cairo_t* cairoContext, PictureCache& pictures) : cr_(cairoContext), cache_(pictures) {}

void CairoPainter::save() {
    cairo_save(cr_);
    alphas_.push_back(alphas_.back());
}

void CairoPainter::restore() {
    if (depth() <= floor_) return;  // unbalanced restore: ignored
    alphas_.pop_back();
    cairo_restore(cr_);
}

void CairoPainter::restoreTo(size_t depth) {
    while (this->depth() > depth && this->depth() > 0) {
        alphas_.pop_back();
        cairo_restore(cr_);
    }
}

void CairoPainter::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }

void CairoPainter::scale(double sx, double sy) {
    // A zero scale would make the matrix singular and put cairo in an error state for good.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    cairo_scale(cr_, sx, sy);
}

void CairoPainter::clipToRect(const ui::Rect& rect, double cornerRadius) {
    cairo_t* cr = cr_;
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    cairo_clip(cr);
}

void CairoPainter::clipToRoundedRect(const ui::Rect& rect, const ui::CornerRadii& radii) {
    cairo_new_path(cr_);
    roundedRect(cr_, rect, radii);
    cairo_clip(cr_);
}

void CairoPainter::setAlpha(double alpha) { alphas_.back() *= std::clamp(alpha, 0.0, 1.0); }

void CairoPainter::setColor(ui::Color c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0) * alpha());
}

namespace {

// The rectangle's bounding box in the pixels of the target (the context's group target, an image
// surface), whole ones, within it.
Box targetPixels(cairo_t* cr, const ui::Rect& rect, cairo_surface_t* target) {
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (ui::Point p : {ui::Point{rect.minX(), rect.minY()}, ui::Point{rect.maxX(), rect.minY()},
                        ui::Point{rect.minX(), rect.maxY()}, ui::Point{rect.maxX(), rect.maxY()}}) {
        cairo_user_to_device(cr, &p.x, &p.y);
        box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
        box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
    }
    double offX = 0, offY = 0;
    cairo_surface_get_device_offset(target, &offX, &offY);
    const int surfaceW = cairo_image_surface_get_width(target), surfaceH = cairo_image_surface_get_height(target);
    return {static_cast<double>(std::clamp(static_cast<int>(std::floor(box.x0 + offX)), 0, surfaceW)),
            static_cast<double>(std::clamp(static_cast<int>(std::floor(box.y0 + offY)), 0, surfaceH)),
            static_cast<double>(std::clamp(static_cast<int>(std::ceil(box.x1 + offX)), 0, surfaceW)),
            static_cast<double>(std::clamp(static_cast<int>(std::ceil(box.y1 + offY)), 0, surfaceH))};
}

}  // namespace

void CairoPainter::blurBackdrop(const ui::Rect& rect, double radius, double cornerRadius) {
    cairo_t* cr = cr_;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (rect.isEmpty() || !(radius > 0) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return;
    double offX = 0, offY = 0;
    cairo_surface_get_device_offset(target, &offX, &offY);
    const Box patchBox = targetPixels(cr, rect, target);
    const int x0 = static_cast<int>(patchBox.x0), y0 = static_cast<int>(patchBox.y0);
    const int w = static_cast<int>(patchBox.x1) - x0, h = static_cast<int>(patchBox.y1) - y0;
    if (w <= 0 || h <= 0) return;
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const int r = std::max(1, static_cast<int>(std::lround(radius * std::hypot(dx, dy) / 3)));

    // The blur's buffers (two of the patch's size) are kept from one blur to the next when they
    // are a bar's (it blurs on every frame: at most 1 MiB each, a bar 64 points high on a screen
    // three pixels a point); a larger patch (a sheet over the whole screen) gives them back after it.
    constexpr int64_t kKeptBlurPixels = 256 * 1024;
    thread_local BoxBlur blur;
    cairo_surface_flush(target);
    const unsigned char* from = cairo_image_surface_get_data(target);
    const int fromStride = cairo_image_surface_get_stride(target);
    // Blurred at half the size and drawn back bilinear: what lies under a tint needs no more.
    int bw = 0, bh = 0;
    const uint32_t* blurred = blur.runHalved(reinterpret_cast<const uint32_t*>(from + static_cast<size_t>(y0) * fromStride) + x0,
                                             static_cast<size_t>(fromStride / 4), w, h, r, &bw, &bh);
    if (!blurred) return;
    SurfacePtr patch(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(blurred)),
                                                         CAIRO_FORMAT_ARGB32, bw, bh, bw * 4));
    if (cairo_surface_status(patch.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_mark_dirty(patch.get());

    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, patch.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_matrix_t toPatch;
    cairo_matrix_init_scale(&toPatch, bw == w ? 1 : 0.5, bh == h ? 1 : 0.5);
    cairo_matrix_translate(&toPatch, -(x0 - offX), -(y0 - offY));
    cairo_pattern_set_matrix(pattern, &toPatch);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha());
    cairo_restore(cr);
    patch.reset();  // before the pixels it draws from are reused
    if (static_cast<int64_t>(w) * h > kKeptBlurPixels) blur.release();
}

void CairoPainter::fillRect(const ui::Rect& rect, ui::Color color, double cornerRadius) {
    if (color.isClear() || rect.isEmpty()) return;
    cairo_t* cr = cr_;
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    setColor(color);
    cairo_fill(cr);
}

void CairoPainter::strokeRect(const ui::Rect& rect, ui::Color color, double lineWidth, double cornerRadius) {
    if (color.isClear() || lineWidth <= 0) return;
    cairo_t* cr = cr_;
    cairo_new_path(cr);
    roundedRect(cr, rect, cornerRadius);
    setColor(color);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void CairoPainter::fillRoundedRect(const ui::Rect& rect, ui::Color color, const ui::CornerRadii& radii) {
    if (color.isClear() || rect.isEmpty()) return;
    cairo_new_path(cr_);
    roundedRect(cr_, rect, radii);
    setColor(color);
    cairo_fill(cr_);
}

void CairoPainter::strokeRoundedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const ui::CornerRadii& radii) {
    if (color.isClear() || lineWidth <= 0) return;
    cairo_new_path(cr_);
    roundedRect(cr_, rect, radii);
    setColor(color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

void CairoPainter::rotate(double radians) {
    if (std::isfinite(radians)) cairo_rotate(cr_, radians);
}

void CairoPainter::strokeDashedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const std::vector<double>& pattern) {
    if (color.isClear() || lineWidth <= 0) return;
    // cairo takes no pattern whose lengths are negative or all zero: such a pattern draws solid.
    bool usable = !pattern.empty() && std::all_of(pattern.begin(), pattern.end(), [](double d) { return d >= 0 && std::isfinite(d); }) &&
                  std::any_of(pattern.begin(), pattern.end(), [](double d) { return d > 0; });
    cairo_t* cr = cr_;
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
    cairo_t* cr = cr_;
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

namespace {

// The device pixels the clip lets through (the bounding box of the clip).
Box deviceClip(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    Box box;
    cairo_clip_extents(cr, &box.x0, &box.y0, &box.x1, &box.y1);
    cairo_set_matrix(cr, &m);
    return box;
}

// Where the picture's pixels land on the device under the matrix that maps its part to be drawn
// (source, in the picture's points; scale: its pixels a point); none when the matrix turns or
// shears it.
std::optional<Placement> placementOf(const cairo_matrix_t& m, const ui::Rect& source, double scale) {
    if (m.xy != 0 || m.yx != 0) return std::nullopt;
    return Placement{m.x0 - source.x() * scale * m.xx, m.y0 - source.y() * scale * m.yy, m.xx, m.yy};
}

}  // namespace

void CairoPainter::drawImagePart(const ui::Image& image, const ui::Rect& source, const ui::Rect& rect) {
    if (image.empty()) {
        drawMissingImage(image.name(), rect);
        return;
    }
    if (rect.isEmpty() || source.isEmpty()) return;
    cairo_t* cr = cr_;
    const double s = image.scale();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    // Nothing of it shows (a carousel's pages beside the one shown): nothing is made for it.
    const Box shown = deviceClip(cr);
    if (!shown.empty()) {
        cairo_translate(cr, rect.x(), rect.y());
        cairo_scale(cr, rect.width() / (source.width() * s), rect.height() / (source.height() * s));
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        const PictureDraw draw{image.pixelWidth(), image.pixelHeight(), placementOf(m, source, s), shown, later_ != nullptr,
                               placeShowedPicture_};
        paintPicture(cache_.draw(image, draw), {source.x() * s, source.y() * s}, shown);
    }
    cairo_restore(cr);
}

void CairoPainter::paintPicture(const PictureCache::Drawing& drawing, ui::Point sourcePixel, const Box& shown) {
    cairo_t* cr = cr_;
    using Draw = PicturePlan::Draw;
    if (drawing.plan.draw == Draw::LeftOut) {
        // Noted with the pixels it would have covered, for the renderer to draw them again.
        const Box box = shown.roundedOut();
        const PictureLater noted{drawing.job, static_cast<int>(box.x0), static_cast<int>(box.y0), static_cast<int>(box.x1),
                                 static_cast<int>(box.y1)};
        if (std::find(later_->begin(), later_->end(), noted) == later_->end()) later_->push_back(noted);
        return;
    }
    if (!drawing.surface) return;
    cairo_surface_t* surface = drawing.surface.get();
    if (drawing.plan.draw == Draw::FromPrepared) {
        cairo_set_source_surface(cr, surface, -sourcePixel.x, -sourcePixel.y);
    } else {
        // A copy at its place, or the prepared pixels moved by whole pixels: painted unscaled.
        cairo_identity_matrix(cr);
        const bool moved = drawing.plan.draw == Draw::MovedByWholePixels;
        cairo_set_source_surface(cr, surface, moved ? drawing.plan.moveX : drawing.x, moved ? drawing.plan.moveY : drawing.y);
    }
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Edge pixels extend so that scaled edges do not fade into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha());
}

void CairoPainter::drawText(const ui::AttributedText& text, const ui::Rect& rect, const ui::Font& font,
                            ui::Color color, const ui::TextLayoutOptions& options) {
    if (text.empty() || alpha() <= 0) return;
    cairo_t* cr = cr_;
    bool group = alpha() < 1;
    if (group) {
        // The group holds what the glyphs may cover (they reach past the layout box: descenders,
        // a first line taller than the box), not everything the clip lets through.
        double largest = font.pointSize();
        for (const auto& run : text.runs())
            if (run.attributes.font) largest = std::max(largest, run.attributes.font->pointSize());
        const double margin = 1.5 * largest + 2;
        cairo_save(cr);
        if (rect.width() > 0 && rect.height() > 0) {
            // In whole device pixels, so that the clip cuts no pixel.
            double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
            const ui::Rect box = rect.insetBy(-margin, -margin);
            for (ui::Point p : {ui::Point{box.minX(), box.minY()}, ui::Point{box.maxX(), box.minY()},
                                ui::Point{box.minX(), box.maxY()}, ui::Point{box.maxX(), box.maxY()}}) {
                cairo_user_to_device(cr, &p.x, &p.y);
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            cairo_identity_matrix(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, std::floor(minX), std::floor(minY), std::ceil(maxX) - std::floor(minX), std::ceil(maxY) - std::floor(minY));
            cairo_clip(cr);
            cairo_set_matrix(cr, &m);
        }
        cairo_new_path(cr);
        cairo_push_group(cr);
    }
    ui::TextMeasurer::draw(cr, text, font, color, rect, options);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha());
        cairo_restore(cr);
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
