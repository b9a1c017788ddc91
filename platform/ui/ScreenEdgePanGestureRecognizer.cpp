/*
 * Accepts a pan's start near a chosen edge, bounds included: in a 320 wide view the right edge
 * takes x 300 but not 299.
 */
#include "ui/ScreenEdgePanGestureRecognizer.h"

#include "ui/View.h"

namespace ui {

bool ScreenEdgePanGestureRecognizer::acceptsStart(Point p) const {
    auto v = view();
    if (!v) return false;
    constexpr double kEdge = 20;
    Rect b = v->bounds();
    return ((edges_ & RectEdgeLeft) && p.x - b.minX() <= kEdge) || ((edges_ & RectEdgeRight) && b.maxX() - p.x <= kEdge) ||
           ((edges_ & RectEdgeTop) && p.y - b.minY() <= kEdge) || ((edges_ & RectEdgeBottom) && b.maxY() - p.y <= kEdge);
}

}  // namespace ui
