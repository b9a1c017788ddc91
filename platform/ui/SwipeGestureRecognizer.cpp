/*
 * Ends the gesture at once when it may begin and the direction mask contains the swipe, otherwise
 * fails it.
 */
#include "ui/SwipeGestureRecognizer.h"

namespace ui {

bool SwipeGestureRecognizer::simulateSwipe(SwipeDirection direction, Point location) {
    if (!mayBegin() || !(direction_ & direction)) {
        transition(GestureState::Failed);
        return false;
    }
    // Set before the transition, so anything it triggers reads the new location.
    setLocation(location);
    transition(GestureState::Ended);
    return true;
}

}  // namespace ui
