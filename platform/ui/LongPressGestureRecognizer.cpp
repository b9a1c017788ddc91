#include "ui/LongPressGestureRecognizer.h"

namespace ui {

bool LongPressGestureRecognizer::simulateLongPress(Point location, double seconds) {
    if (!mayBegin() || seconds < minimumPressDuration_) {
        transition(GestureState::Failed);
        return false;
    }
    setLocation(location);
    transition(GestureState::Began);
    if (state() == GestureState::Began) transition(GestureState::Ended);
    return true;
}

}  // namespace ui
