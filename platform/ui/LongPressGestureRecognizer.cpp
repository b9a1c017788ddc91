/*
 * Plays a long press by hand, without touches: each simulate method walks the recognizer through
 * its gesture states and sets the location before each change, so whatever reacts to a state reads
 * the matching point. A press can run whole, drag along a path, or begin now and be released or
 * cancelled later.
 */
#include "ui/LongPressGestureRecognizer.h"

#include "ui/View.h"

namespace ui {

bool LongPressGestureRecognizer::simulateLongPress(Point location, double seconds) {
    // A press of exactly the minimum counts: with the default 0.5, 0.5 seconds begins and 0.4
    // fails.
    if (!mayBegin() || seconds < minimumPressDuration_) {
        transition(GestureState::Failed);
        return false;
    }
    setLocation(location);
    transition(GestureState::Began);
    // What runs on Began may end the gesture itself; then no Ended follows.
    if (state() == GestureState::Began) transition(GestureState::Ended);
    return true;
}

bool LongPressGestureRecognizer::simulateLongPressDrag(Point start, const std::vector<Point>& path) {
    if (!mayBegin()) {
        transition(GestureState::Failed);
        return false;
    }
    // The finger moves over the screen: its path is fixed in the window while the view may move.
    auto v = view();
    if (!v) return false;
    std::vector<Point> onScreen;
    // Converted before Began, whose actions may already move the view.
    for (Point p : path) onScreen.push_back(v->convertPointTo(p, nullptr));
    setLocation(start);
    transition(GestureState::Began);
    for (Point p : onScreen) {
        if (state() != GestureState::Began && state() != GestureState::Changed) return true;
        setLocation(v->convertPointFrom(p, nullptr));
        transition(GestureState::Changed);
    }
    // With an empty path this goes from Began straight to Ended at start.
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        // Lifted where the finger is, wherever the view went meanwhile.
        if (!onScreen.empty()) setLocation(v->convertPointFrom(onScreen.back(), nullptr));
        transition(GestureState::Ended);
    }
    return true;
}

bool LongPressGestureRecognizer::simulatePressBegan(Point location) {
    if (!mayBegin()) {
        transition(GestureState::Failed);
        return false;
    }
    setLocation(location);
    transition(GestureState::Began);
    return true;
}

void LongPressGestureRecognizer::simulateRelease(Point location) {
    if (state() != GestureState::Began && state() != GestureState::Changed) return;
    setLocation(location);
    transition(GestureState::Ended);
}

void LongPressGestureRecognizer::simulateCancel() {
    if (state() != GestureState::Began && state() != GestureState::Changed) return;
    transition(GestureState::Cancelled);
}

}  // namespace ui
