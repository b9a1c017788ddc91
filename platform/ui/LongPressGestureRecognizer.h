#pragma once

#include <vector>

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
    // A press held long enough at start that then moves through path (Changed at each point) and
    // lifts at its last point (Ended). Locations are in the recognizer's view as it is when the
    // press begins; the path stays put on the screen when the view moves under the finger.
    bool simulateLongPressDrag(Point start, const std::vector<Point>& path);
    // A press held past the minimum that stays down while the clock moves: Began at location now,
    // then simulateRelease lifts it at a location in the view as it is then (Ended) and
    // simulateCancel ends it as the system does when it takes the touch away (Cancelled).
    bool simulatePressBegan(Point location);
    void simulateRelease(Point location);
    void simulateCancel();

private:
    double minimumPressDuration_ = 0.5;
};

}  // namespace ui
