#pragma once

#include <functional>
#include <optional>

#include "render/Surface.h"
#include "ui/Image.h"

namespace ui {
class View;
}

namespace render {

class CairoPainter;

// What a pass that redraws part of the screen knows of the views it draws.
struct PartialPass {
    // Whether a view (with everything it holds) takes part: the pass leaves out what cannot reach
    // the part it redraws.
    std::function<bool(const ui::View&)> reaches;
    // Whether a view's background is filled: the pass leaves out one that what is drawn after it
    // covers wholly.
    std::function<bool(const ui::View&)> fillsBackground;
    // The device pixels (whole ones) that a view and everything it holds draw, nullopt when not
    // known. A view blended with an alpha below 1 is composed in a group that large, instead of
    // one the size of everything being redrawn.
    std::function<std::optional<ui::Rect>(const ui::View&)> extent;
    // Whether a view showed a picture at its place on the last frame
    // (CairoPainter::setPlaceShowedPicture), for a pass that may leave pictures out.
    std::function<bool(const ui::View&)> placeShowedPicture;
};

// Draws view and its subtree as the screen shows it, from the painter's current coordinates
// (those of view's superview): for each visible view its transform, alpha, background with corner
// radius, clipping, its own paint(), its subviews (shifted by the bounds origin) and its border.
// ignoreHidden draws view itself even when it is hidden.
void drawViewTree(CairoPainter& painter, const ui::View& view, bool ignoreHidden, const PartialPass* pass = nullptr);

// The pixels of a cairo ARGB32 image surface (premultiplied) as a picture with
// straight RGBA of that scale.
ui::ImagePtr imageFromSurface(cairo_surface_t* surface, double scale);

}  // namespace render
