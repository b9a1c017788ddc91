#pragma once

#include "ui/Geometry.h"
#include "ui/Screen.h"

// The main screen's size in points, as the pages lay themselves out against it.
namespace zarv {

inline ui::Rect screenBounds() { return ui::Screen::main().bounds(); }
inline double screenWidth() { return ui::Screen::main().bounds().width(); }
inline double screenHeight() { return ui::Screen::main().bounds().height(); }

}  // namespace zarv
