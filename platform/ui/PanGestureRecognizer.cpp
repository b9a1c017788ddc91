/*
 * Turns finger positions into a translation from a movable origin and a velocity between
 * successive points. beginPan() must succeed first: movePan() and endPan() do nothing outside
 * Began and Changed.
 */
#include "ui/PanGestureRecognizer.h"

namespace ui {

bool PanGestureRecognizer::beginPan(Point location, Point velocity) {
    if (!shouldReceiveTouch(location) || !mayBegin() || !acceptsStart(location)) {
        transition(GestureState::Failed);
        return false;
    }
    setLocation(location);
    origin_ = location;
    translation_ = {0, 0};
    velocity_ = velocity;
    transition(GestureState::Began);
    return state() == GestureState::Began;
}

void PanGestureRecognizer::movePan(Point location, double seconds) {
    if (state() != GestureState::Began && state() != GestureState::Changed) return;
    // Read before setLocation() replaces it, because velocity is measured from the previous point.
    Point before = this->location();
    setLocation(location);
    // setTranslation() shifts origin_, so after a reset to zero at x = 30, a move to 35 gives 5.
    translation_ = {location.x - origin_.x, location.y - origin_.y};
    if (seconds > 0) velocity_ = {(location.x - before.x) / seconds, (location.y - before.y) / seconds};
    transition(GestureState::Changed);
}

void PanGestureRecognizer::endPan(bool cancelled) {
    if (state() != GestureState::Began && state() != GestureState::Changed) return;
    transition(cancelled ? GestureState::Cancelled : GestureState::Ended);
}

bool PanGestureRecognizer::simulatePan(Point start, Point end, double seconds, int steps) {
    if (!beginPan(start)) return false;
    // At least one step keeps the divisions below valid and makes the last move land on end.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        movePan({start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f}, seconds / steps);
    }
    endPan();
    return true;
}

}  // namespace ui
