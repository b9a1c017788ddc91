/*
 * Applies one pinch step to a view, then fits the scroll view to the result. Call scaleStep first
 * and pass the size it returns to settle, which needs it to work out the growth.
 */
#include "Widgets/PinchZoom.h"

#include "ui/PinchGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

ui::Size PinchZoom::scaleStep(ui::View& view, ui::PinchGestureRecognizer& recognizer) {
    const ui::Size before = view.frame().size;
    const double s = recognizer.scale();
    ui::AffineTransform t = view.transform();
    t.scaleX *= s;
    t.scaleY *= s;
    view.setTransform(t);
    // Makes the next scale relative to this step: 1.5 then 2 gives 3 in all.
    recognizer.setScale(1);
    return before;
}

void PinchZoom::settle(ui::ScrollView& scroll, ui::View& view, ui::Size before, double anchor) {
    const ui::Rect frame = view.frame();
    scroll.setContentSize(frame.size);
    view.setFrame({0, 0, frame.width(), frame.height()});
    ui::Point offset = scroll.contentOffset();
    const double rx = (offset.x + anchor) / frame.width();
    const double ry = (offset.y + anchor) / frame.height();
    offset.x += rx * (frame.width() - before.width);
    offset.y += ry * (frame.height() - before.height);
    scroll.setContentOffset(offset);
}

}  // namespace zarv
