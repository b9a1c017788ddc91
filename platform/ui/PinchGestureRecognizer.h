#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }
    double velocity() const { return velocity_; }

    // Two fingers moving apart (scale > 1) or together from 1 to `scale` in `steps` over `seconds`:
    // Began, Changed per step, Ended. The scale starts at 1 and follows the fingers relative to
    // its value, so an action that sets it back to 1 sees each step's own factor.
    bool simulatePinch(double scale, Point location = {}, double seconds = 0.25, int steps = 4);

private:
    double scale_ = 1;
    double velocity_ = 0;
};

}  // namespace ui
