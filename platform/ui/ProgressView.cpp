/*
 * Paints the track over the full bounds, then the tint over its left part.
 */
#include "ui/ProgressView.h"

#include "ui/Painter.h"

namespace ui {

void ProgressView::paint(Painter& painter) const {
    Rect b = bounds();
    painter.fillRect(b, track_);
    painter.fillRect({b.x(), b.y(), b.width() * progress_, b.height()}, tint_);
}

}  // namespace ui
