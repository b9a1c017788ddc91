#include "ui/PinchGestureRecognizer.h"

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
    for (int i = 1; i <= steps && state() != GestureState::Possible; ++i) {
        double next = 1 + (scale - 1) * i / steps;
        velocity_ = seconds > 0 ? (next - scale_) / (seconds / steps) : 0;
        scale_ = next;
        transition(GestureState::Changed);
    }
    if (state() != GestureState::Possible) transition(GestureState::Ended);
    return true;
}

}  // namespace ui
