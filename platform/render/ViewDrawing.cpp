#include "render/ViewDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/CairoPainter.h"
#include "render/DeviceGeometry.h"
#include "render/PaintDigest.h"
#include "render/PixelWords.h"
#include "ui/View.h"

namespace render {

namespace {

// The device pixels (whole ones) that v and its subtree draw within clip, parentMap taking its
// superview's coordinates to the device: what a group that blends it needs to hold.
Box drawnBox(const ui::View& v, const Affine& parentMap, const Box& clip, bool ignoreHidden) {
    if ((v.isHidden() && !ignoreHidden) || !(v.alpha() > 0)) return {};
    const ui::AffineTransform t = v.transform();
    if (t.scaleX == 0 || t.scaleY == 0) return {};
    const ui::Rect b = v.bounds();
    const ui::Point c = v.center();
    Affine frameMap = parentMap;
    frameMap.translate(c.x + t.translateX, c.y + t.translateY);
    if (t.rotation != 0) frameMap.rotate(t.rotation);
    frameMap.scale(t.scaleX, t.scaleY);
    frameMap.translate(-b.width() / 2, -b.height() / 2);
    Affine map = frameMap;
    map.translate(-b.x(), -b.y());
    const Box edge = Box::of(frameMap, {0, 0, b.width(), b.height()}).outset(1).roundedOut();
    Box drawn;
    if (!v.backgroundColor().isClear()) drawn = edge.intersect(clip);
    const Box inner = v.clipsToBounds() ? clip.intersect(edge) : clip;
    PaintDigest paint(map, inner);
    v.paint(paint);
    drawn = drawn.unite(paint.extent());
    if (v.borderWidth() > 0 && !v.borderColor().isClear()) drawn = drawn.unite(edge.intersect(clip));
    if (const auto& dashed = v.dashedBorder(); dashed && dashed->lineWidth > 0)
        drawn = drawn.unite(Box::of(frameMap, {0, 0, b.width(), b.height()}).outset(dashed->lineWidth / 2 + 1).roundedOut().intersect(clip));
    for (const auto& sub : v.subviews())
        if (sub) drawn = drawn.unite(drawnBox(*sub, map, inner, false));
    return drawn;
}

// Whether all that v draws is its background: no subviews, no border, nothing of its own. Faded,
// such a view is its background filled at its alpha (to a level or two of a group's rounding),
// without a group the size of it: a sheet's dimming over the whole screen.
bool drawsOnlyItsBackground(const ui::View& v) {
    if (v.backgroundColor().isClear() || !v.subviews().empty() || v.dashedBorder()) return false;
    if (v.borderWidth() > 0 && !v.borderColor().isClear()) return false;
    constexpr double kFar = 1e9;
    PaintDigest own(Affine{}, Box{-kFar, -kFar, kFar, kFar});
    v.paint(own);
    return !own.drewAnything();
}

// Starts the group that blends a view (cairo's matrix: the view's own; outside: its superview's),
// clipped to what the view draws (whole pixels, so the clip cuts no pixel): a small view blended
// over a large drawing would otherwise allocate, clear and compose a group the size of it all.
void pushGroup(cairo_t* cr, const ui::View& view, const cairo_matrix_t& outside, const PartialPass* pass, bool ignoreHidden) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    auto pixels = pass && pass->extent ? pass->extent(view) : std::nullopt;
    if (!pixels) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        const Affine parent{outside.xx, outside.yx, outside.xy, outside.yy, outside.x0, outside.y0};
        const Box box = drawnBox(view, parent, Box{x0, y0, x1, y1}.roundedOut(), ignoreHidden);
        pixels = ui::Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, pixels->x(), pixels->y(), pixels->width(), pixels->height());
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
    cairo_push_group(cr);
}

}  // namespace

void drawViewTree(CairoPainter& painter, const ui::View& view, bool ignoreHidden, const PartialPass* pass) {
    if (pass && pass->reaches && !pass->reaches(view)) return;
    if ((view.isHidden() && !ignoreHidden) || !(view.alpha() > 0)) return;
    cairo_t* cr = painter.cairoContext();
    ui::Rect b = view.bounds();
    ui::Point c = view.center();
    ui::AffineTransform t = view.transform();
    if (t.scaleX == 0 || t.scaleY == 0) return;  // scaled to nothing: nothing shows

    size_t depth = painter.depth();
    cairo_matrix_t outside;
    cairo_get_matrix(cr, &outside);
    painter.save();
    // The view's centre sits at center(); the transform applies around it; then the bounds origin
    // becomes the top-left corner.
    cairo_translate(cr, c.x + t.translateX, c.y + t.translateY);
    if (t.rotation != 0) cairo_rotate(cr, t.rotation);
    cairo_scale(cr, t.scaleX, t.scaleY);
    cairo_translate(cr, -b.width() / 2 - b.x(), -b.height() / 2 - b.y());

    double alpha = std::min(view.alpha(), 1.0);
    bool group = alpha < 1;
    if (group && drawsOnlyItsBackground(view)) {
        group = false;
        painter.setAlpha(alpha);
    }
    if (group) pushGroup(cr, view, outside, pass, ignoreHidden);

    double radius = view.cornerRadius();
    if (!view.backgroundColor().isClear() && !(pass && pass->fillsBackground && !pass->fillsBackground(view)))
        painter.fillRect(b, view.backgroundColor(), radius);

    painter.save();
    if (view.clipsToBounds()) painter.clipToRect(b, radius);
    size_t contentDepth = painter.depth();
    painter.setRestoreFloor(contentDepth);
    if (pass && pass->placeShowedPicture) painter.setPlaceShowedPicture(pass->placeShowedPicture(view));
    view.paint(painter);
    painter.restoreTo(contentDepth);
    painter.setRestoreFloor(0);
    for (const auto& sub : view.subviews()) {
        if (sub) drawViewTree(painter, *sub, false, pass);
    }
    painter.restore();

    double w = view.borderWidth();
    if (w > 0 && !view.borderColor().isClear()) {
        painter.strokeRect(b.insetBy(w / 2, w / 2), view.borderColor(), w, std::max(0.0, radius - w / 2));
    }

    if (const auto& dashed = view.dashedBorder()) painter.strokeDashedRect(b, dashed->color, dashed->lineWidth, dashed->pattern);

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    painter.restoreTo(depth);
}

namespace {

// Straight RGBA from cairo's premultiplied pixels, into out (w × h × 4 bytes).
void unpremultiply(cairo_surface_t* surface, uint8_t* out) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        unpremultiplyRow(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride), out + static_cast<size_t>(y) * w * 4,
                         static_cast<size_t>(w));
}

}  // namespace

ui::ImagePtr imageFromSurface(cairo_surface_t* surface, double scale) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    unpremultiply(surface, rgba.data());
    return ui::Image::fromRGBA(w, h, std::move(rgba), scale);
}

}  // namespace render
