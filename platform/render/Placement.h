#pragma once

#include <cmath>

namespace render {

// Where a picture's pixels land on the device: pixel (x, y) of the picture lands at
// (originX + x · scaleX, originY + y · scaleY).
struct Placement {
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;

    // Whether cairo draws a picture so placed pixel for pixel (nearest, unfiltered): its area
    // within 1/256 of its own, its origin on whole pixels (to the 1/256 of a pixel cairo keeps
    // positions in).
    bool pixelForPixel() const {
        const double det = 1 / (scaleX * scaleY);
        if (!(std::abs(det * det - 1) < 1.0 / 256)) return false;
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 0.5 / 256; };
        return whole(originX / scaleX) && whole(originY / scaleY);
    }
};

}  // namespace render
