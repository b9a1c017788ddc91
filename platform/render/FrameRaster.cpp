/*
 * Redraws the damaged boxes of the surface from the current stock. draw() finds what is hidden,
 * indexes the stock by view and hands drawViewTree callbacks that look each view up there; a view
 * the stock does not hold is not skipped. The callbacks add to the counts during the walk, so the
 * counts are complete only after it.
 */
#include "render/FrameRaster.h"

#include <cairo.h>

#include <unordered_map>

#include "render/FrameOcclusion.h"
#include "render/ViewDrawing.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

namespace {

// What the drawing of the views asks of the frame's stock.
PartialPass passFor(const FrameRaster& r, const std::vector<Box>& boxes, FrameRaster::Counts& counts,
                    const std::unordered_map<const ui::View*, const ViewStock*>& byView, const Occlusion& hidden) {
    // The pointers in byView aim into now.views, so the distance from its start is the index that
    // hidden uses. The vector must not change while the pass is in use.
    auto indexOf = [&r](const ViewStock* n) { return static_cast<size_t>(n - r.now.views.data()); };
    PartialPass pass;
    pass.reaches = [&, indexOf](const ui::View& v) {
        auto it = byView.find(&v);
        if (it == byView.end()) return true;
        // Asked before the boxes, so a hidden view is counted even when it lies outside them.
        if (hidden.views[indexOf(it->second)]) {
            ++counts.coveredViews;
            return false;
        }
        for (const auto& b : boxes)
            if (it->second->subtree.intersects(b)) return true;
        return false;
    };
    pass.fillsBackground = [&, indexOf](const ui::View& v) {
        auto it = byView.find(&v);
        if (it == byView.end() || !hidden.backgrounds[indexOf(it->second)]) return true;
        ++counts.hiddenBackgrounds;
        return false;
    };
    pass.extent = [&](const ui::View& v) -> std::optional<ui::Rect> {
        auto it = byView.find(&v);
        if (it == byView.end()) return std::nullopt;
        const Box b = it->second->subtree.roundedOut();
        return ui::Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    };
    if (r.later) {
        pass.placeShowedPicture = [&](const ui::View& v) {
            auto it = r.match.lastIndex.find(&v);
            // A view with no match in the last frame showed nothing there.
            if (it == r.match.lastIndex.end()) return false;
            const ViewStock& old = r.last.views[static_cast<size_t>(it->second)];
            auto at = byView.find(&v);
            return old.showsPicture && !old.paintBox.empty() && at != byView.end() && at->second->place == old.place;
        };
    }
    return pass;
}

}  // namespace

FrameRaster::Counts FrameRaster::draw(const ui::Window& window, const std::vector<Box>& boxes) const {
    Counts counts;
    const Occlusion hidden = Occlusion::of(now);
    std::unordered_map<const ui::View*, const ViewStock*> byView;
    byView.reserve(now.views.size());
    for (const auto& n : now.views) byView.emplace(n.view, &n);
    // The callbacks refer to boxes, counts, byView and hidden, so the pass must not outlive this
    // call.
    const PartialPass pass = passFor(*this, boxes, counts, byView, hidden);

    cairo_t* cr = cairo_create(surface.get());
    cairo_new_path(cr);
    // Boxes are in device pixels, so they are laid down before the scale: after it, at scale 2, an
    // edge at 100 would land at 200.
    for (const auto& b : boxes) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_clip(cr);
    cairo_scale(cr, scale, scale);
    if (Occlusion::windowShows(now, boxes)) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    {
        CairoPainter painter(cr, pictures);
        if (later) painter.setPicturesLater(later);
        const ui::Rect frame = window.frame();
        // The same shift as in FrameSnapshot::take, so the drawing lands where the stock's boxes
        // say.
        cairo_translate(cr, -frame.x(), -frame.y());
        drawViewTree(painter, window, true, &pass);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return counts;
}

}  // namespace render
