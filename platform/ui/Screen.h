#pragma once

#include <functional>
#include <map>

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
    // The screen's brightness, 0 to 1 (0.5 at start). Setting it clamps the value and tells the
    // observers of a change at once, on the calling (main) thread.
    double brightness() const { return brightness_; }
    void setBrightness(double brightness);
    using BrightnessObserver = std::function<void(double)>;
    int addBrightnessObserver(BrightnessObserver observer);
    void removeBrightnessObserver(int id);
    // The status bar's height on these phones.
    static constexpr double kStatusBarHeight = 20;

private:
    Size size_{375, 667};
    double scale_ = 2;
    double brightness_ = 0.5;
    std::map<int, BrightnessObserver> brightnessObservers_;
    int nextObserver_ = 1;
};

}  // namespace ui
