/*
 * Flips a two-state control on tap and paints it as a pill, always created at 51 by 31 points
 * whatever size the frame has.
 */
#include "ui/Switch.h"

#include "ui/Painter.h"

namespace ui {

Switch::Switch(Rect frame) : Control(Rect{frame.origin, {51, 31}}) {}

void Switch::didTap(Point) {
    on_ = !on_;
    sendActions(ValueChanged);
}

void Switch::paint(Painter& painter) const {
    Rect b = bounds();
    painter.fillRect(b, on_ ? onTint_ : Color::white(0.9), b.height() / 2);
    double d = b.height() - 4;
    // At 51 by 31 the thumb is 27 across, starting at x 22 when on and 2 when off.
    Rect thumb{on_ ? b.maxX() - d - 2 : b.x() + 2, b.y() + 2, d, d};
    painter.fillRect(thumb, thumbTint_, d / 2);
}

}  // namespace ui
