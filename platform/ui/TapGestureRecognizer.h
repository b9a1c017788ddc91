#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = std::max(1, n); }
    int numberOfTouchesRequired() const { return touches_; }
    void setNumberOfTouchesRequired(int n) { touches_ = std::max(1, n); }

    // taps taps at location (in the view); recognized (actions run, state Ended) when there are
    // at least as many as required. 0 taps means numberOfTapsRequired.
    bool simulateTap(Point location, int taps = 0);

private:
    int taps_ = 1;
    int touches_ = 1;
};

}  // namespace ui
