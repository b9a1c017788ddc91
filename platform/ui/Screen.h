#pragma once

#include "ui/Geometry.h"

namespace ui {

// The device's screen: 375 × 667 points at scale 2 unless a test or the simulator says otherwise
// (320 × 568 and 414 × 736 are the other phones the pages know).
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    double scale() const { return scale_; }
    void setSize(Size size) { size_ = size; }
    void setScale(double scale) { scale_ = scale; }
    // The status bar's height on these phones.
    static constexpr double kStatusBarHeight = 20;

private:
    Size size_{375, 667};
    double scale_ = 2;
};

}  // namespace ui
