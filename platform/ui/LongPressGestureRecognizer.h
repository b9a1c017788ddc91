#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double s) { minimumPressDuration_ = s; }

    // A press held for `seconds` at location: when long enough, Began, then Ended (actions run for
    // both); a shorter press fails.
    bool simulateLongPress(Point location, double seconds);

private:
    double minimumPressDuration_ = 0.5;
};

}  // namespace ui
