/*
 * Turns simulated taps into Failed, or into Ended with the location stored first for the actions
 * to read.
 */
#include "ui/TapGestureRecognizer.h"

namespace ui {

bool TapGestureRecognizer::simulateTap(Point location, int taps) {
    if (taps <= 0) taps = taps_;
    if (!mayBegin() || taps < taps_) {
        transition(GestureState::Failed);
        return false;
    }
    setLocation(location);
    transition(GestureState::Ended);
    return true;
}

}  // namespace ui
