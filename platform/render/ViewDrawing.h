#pragma once

#include <functional>

#include "ui/Image.h"

namespace ui {
class View;
}

namespace render {

class CairoPainter;

// Whether a view (with everything it holds) takes part in a drawing pass; a pass that redraws
// part of the screen leaves out what cannot reach that part.
using ViewFilter = std::function<bool(const ui::View&)>;

// Draws view and its subtree as the screen shows it, from the painter's current coordinates
// (those of view's superview): for each visible view its transform, alpha, background with corner
// radius, clipping, its own paint(), its subviews (shifted by the bounds origin) and its border.
// ignoreHidden draws view itself even when it is hidden.
void drawViewTree(CairoPainter& painter, const ui::View& view, bool ignoreHidden, const ViewFilter* filter = nullptr);

// The pixels of a cairo ARGB32 image surface (cairo_surface_t*, premultiplied) as a picture with
// straight RGBA of that scale.
ui::ImagePtr imageFromSurface(void* surface, double scale);

}  // namespace render
