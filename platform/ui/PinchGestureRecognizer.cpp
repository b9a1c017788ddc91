#include "ui/PinchGestureRecognizer.h"

#include <algorithm>

namespace ui {

bool PinchGestureRecognizer::simulatePinch(double scale, Point location, double seconds, int steps) {
    if (!mayBegin()) {
        transition(GestureState::Failed);
        return false;
    }
    setLocation(location);
    scale_ = 1;
    velocity_ = 0;
    transition(GestureState::Began);
    steps = std::max(1, steps);
    double fingers = 1;  // how far apart the fingers are now, against where they started
    for (int i = 1; i <= steps && state() != GestureState::Possible; ++i) {
        double next = 1 + (scale - 1) * i / steps;
        // The scale grows by the fingers' step from whatever it is: an action that set it back
        // to 1 sees each step on its own.
        const double before = scale_;
        scale_ *= next / fingers;
        fingers = next;
        velocity_ = seconds > 0 ? (scale_ - before) / (seconds / steps) : 0;
        transition(GestureState::Changed);
    }
    if (state() != GestureState::Possible) transition(GestureState::Ended);
    return true;
}

}  // namespace ui
