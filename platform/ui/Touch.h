#pragma once

#include "ui/Geometry.h"

namespace ui {

class View;

// One finger on the screen, as the views' touch methods receive it: where it is in the window
// (in the root's coordinates for a view tree outside any window).
struct Touch {
    Point windowLocation;
    // The location in view's coordinates.
    Point locationInView(const View& view) const;
};

}  // namespace ui
