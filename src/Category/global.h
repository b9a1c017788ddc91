#pragma once

#include "ui/Color.h"
#include "ui/Image.h"

namespace zarv {

// App-wide small makers.
class global {
public:
    // A 1 by 1 point picture filled with the colour (scale 1).
    static ui::ImagePtr createImageWithColor(ui::Color color);
    // A value of the 750-pixel-wide design in points for the current screen width: half the
    // value on a 375-point screen, scaled by 320/375 or 414/375 on those screens.
    static double pxTopt(double value);
};

}  // namespace zarv
