#pragma once

#include "ui/Geometry.h"

namespace ui {
class PinchGestureRecognizer;
class ScrollView;
class View;
}  // namespace ui

namespace zarv {

// Two-finger zoom of a picture that is the content of a scroll view, one step of the gesture at a
// time: the picture is scaled by the step, then becomes the scroll view's content at its origin
// with the point under a fixed anchor kept where it was. A page decides its own limits between
// the two.
class PinchZoom {
public:
    // Scales `view` by the recognizer's step and starts the next step at 1; returns the view's
    // size before the step.
    static ui::Size scaleStep(ui::View& view, ui::PinchGestureRecognizer& recognizer);
    // The view's frame as it is now becomes the content of `scroll`, at the origin; the offset
    // moves so that the content point under (anchor, anchor) stays put, `before` being the
    // content's size before the step.
    static void settle(ui::ScrollView& scroll, ui::View& view, ui::Size before, double anchor);
};

}  // namespace zarv
