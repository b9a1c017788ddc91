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
#include "render/PictureCache.h"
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

}  // namespace

CairoPainter::CairoPainter(void* cairoContext, PictureCache* pictures)
    : cr_(cairoContext), cache_(pictures ? pictures : &PictureCache::shared()) {}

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

void CairoPainter::blurBackdrop(const ui::Rect& rect, double radius, double cornerRadius) {
    cairo_t* cr = ctx(cr_);
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (rect.isEmpty() || !(radius > 0) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return;
    // The rectangle's bounding box in the target's pixels.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (ui::Point p : {ui::Point{rect.minX(), rect.minY()}, ui::Point{rect.maxX(), rect.minY()},
                        ui::Point{rect.minX(), rect.maxY()}, ui::Point{rect.maxX(), rect.maxY()}}) {
        cairo_user_to_device(cr, &p.x, &p.y);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    double offX = 0, offY = 0;
    cairo_surface_get_device_offset(target, &offX, &offY);
    const int surfaceW = cairo_image_surface_get_width(target), surfaceH = cairo_image_surface_get_height(target);
    const int x0 = std::clamp(static_cast<int>(std::floor(minX + offX)), 0, surfaceW);
    const int y0 = std::clamp(static_cast<int>(std::floor(minY + offY)), 0, surfaceH);
    const int x1 = std::clamp(static_cast<int>(std::ceil(maxX + offX)), 0, surfaceW);
    const int y1 = std::clamp(static_cast<int>(std::ceil(maxY + offY)), 0, surfaceH);
    const int w = x1 - x0, h = y1 - y0;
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

namespace {

// Where a picture drawn pixel for pixel (nearest: each device pixel shows the picture's pixel
// under its centre) from origin at scale lands, one way, when every device pixel from `from` to
// `to` shows the picture's pixel a whole number of pixels before it: that number (where the
// picture's first pixel lands). None when a pixel in between is skipped or repeated, or either
// end's centre falls too near a pixel's edge to be sure which pixel cairo takes.
std::optional<int> wholePixelShift(double origin, double scale, double from, double to) {
    const double first = std::floor(from), last = std::ceil(to) - 1;
    if (!(last >= first) || !(std::abs(first) < 1e7) || !(std::abs(last) < 1e7)) return std::nullopt;
    auto under = [&](double d) { return (d + 0.5 - origin) / scale; };
    const double a = under(first), b = under(last);
    auto clear = [](double v) {
        const double f = v - std::floor(v);
        return f > 0.01 && f < 0.99;
    };
    if (!clear(a) || !clear(b)) return std::nullopt;
    // Each end's shift; between them every pixel moves by the same when both ends agree (the
    // picture's pixel under a centre advances by nearly one a pixel).
    const double shift = first - std::floor(a);
    if (shift != last - std::floor(b)) return std::nullopt;
    return static_cast<int>(shift);
}

}  // namespace

void CairoPainter::drawImagePart(const ui::Image& image, const ui::Rect& source, const ui::Rect& rect) {
    if (image.empty()) {
        drawMissingImage(image.name(), rect);
        return;
    }
    if (rect.isEmpty() || source.isEmpty()) return;
    cairo_t* cr = ctx(cr_);
    const double s = image.scale();
    const double sx = rect.width() / (source.width() * s), sy = rect.height() / (source.height() * s);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    // Nothing of it shows (a carousel's pages beside the one shown): no copy is made for it.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    if (!(x1 > x0 && y1 > y0)) {
        cairo_restore(cr);
        return;
    }
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, sx, sy);
    // Where the picture's pixels land on the device: a picture cairo would filter (shrunk,
    // enlarged, a fraction of a pixel off) is drawn from a copy made once at that size and place,
    // pixel for pixel what filtering it here would draw.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    PictureCache::Placement place;
    if (m.xy == 0 && m.yx == 0) {
        place.scaleX = m.xx, place.scaleY = m.yy;
        place.originX = m.x0 - source.x() * s * m.xx;
        place.originY = m.y0 - source.y() * s * m.yy;
    } else {
        place.scaleX = place.scaleY = INFINITY;  // turned or sheared: drawn from the prepared pixels
    }
    PictureCache::Later later{laterMayStart_};
    PictureCache::Later* mayWait = later_ ? &later : nullptr;
    // Left out until the cache has made it: noted with the pixels it would have covered.
    auto leftOut = [&] {
        if (!later.job) return false;
        double dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &dx0, &dy0, &dx1, &dy1);
        PictureLater noted{later.job, static_cast<int>(std::floor(dx0)), static_cast<int>(std::floor(dy0)),
                           static_cast<int>(std::ceil(dx1)), static_cast<int>(std::ceil(dy1))};
        if (std::find(later_->begin(), later_->end(), noted) == later_->end()) later_->push_back(noted);
        cairo_restore(cr);
        return true;
    };
    SurfacePtr surface;
    if (cache_->takesScaledCopy(image, place)) {
        int x = 0, y = 0;
        surface.reset(static_cast<cairo_surface_t*>(cache_->scaled(image, place, &x, &y, mayWait)));
        if (leftOut()) return;
        if (surface) {
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, surface.get(), x, y);
        }
    }
    if (!surface) {
        surface.reset(static_cast<cairo_surface_t*>(cache_->prepared(image, mayWait)));
        if (leftOut()) return;
        if (!surface) {
            cairo_restore(cr);
            return;
        }
        cairo_set_source_surface(cr, surface.get(), -source.x() * s, -source.y() * s);
        // What cairo draws pixel for pixel and comes out as the picture moved by whole pixels is
        // drawn as that (a copy rather than a lookup of every pixel).
        if (PictureCache::drawnPixelForPixel(place)) {
            double dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
            cairo_identity_matrix(cr);
            cairo_clip_extents(cr, &dx0, &dy0, &dx1, &dy1);
            const auto x = wholePixelShift(place.originX, place.scaleX, dx0, dx1);
            const auto y = wholePixelShift(place.originY, place.scaleY, dy0, dy1);
            if (x && y) {
                cairo_set_source_surface(cr, surface.get(), *x, *y);
            } else {
                cairo_set_matrix(cr, &m);
            }
        }
    }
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
