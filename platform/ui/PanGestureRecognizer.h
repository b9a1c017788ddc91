#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

// A drag. Drive it step by step (beginPan, movePan…, endPan) or at once (simulatePan).
// translation and velocity are in the view's coordinates.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    Point translation() const { return translation_; }
    void setTranslation(Point t) {
        translation_ = t;
        origin_ = {location().x - t.x, location().y - t.y};
    }
    Point velocity() const { return velocity_; }

    // The finger starts at location, already moving at `velocity` (points a second) when given.
    bool beginPan(Point location, Point velocity = {0, 0});
    // The finger at location after `seconds` since the previous step.
    void movePan(Point location, double seconds = 1.0 / 60);
    void endPan(bool cancelled = false);
    // From start to end in `steps` moves over `seconds`, then the end.
    bool simulatePan(Point start, Point end, double seconds = 0.25, int steps = 4);

protected:
    // Whether a pan may start at this point (screen-edge pans need an edge).
    virtual bool acceptsStart(Point location) const { return true; }

private:
    Point origin_;
    Point translation_;
    Point velocity_;
};

}  // namespace ui
