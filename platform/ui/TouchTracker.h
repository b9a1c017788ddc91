#pragma once

#include <deque>
#include <memory>

#include "foundation/Timer.h"
#include "foundation/TimerHandle.h"
#include "ui/Geometry.h"

namespace ui {

class LongPressGestureRecognizer;
class PanGestureRecognizer;
class PercentDrivenInteractiveTransition;
class ScrollView;
class SwipeGestureRecognizer;
class View;

// One finger driven by a pointer (a mouse): press, moves and release in the root's points become,
// as they happen, the gestures of GestureDispatcher's rules.
//  - Released without moving beyond kSlop: a tap; a second tap within kDoubleTapSeconds makes a
//    double tap where a recognizer on the way waits for one (the first is held back until then).
//  - Held still for the innermost long-press recognizer's minimum: that long press begins, and
//    ends where the finger lifts.
//  - Moved beyond kSlop: the innermost pan recognizer that takes the drag follows the finger; else,
//    from within kEdge of the left edge going right, the navigation on screen swipes back (done
//    when let go past a third of the width or fast); else a swipe recognizer on the way takes it
//    when the finger lifts; else the innermost scroll view that moves along the drag follows the
//    finger and, let go fast, glides on (slowing as the kit's scroll views do) until it rests.
//  - The wheel scrolls the scroll view under the pointer: the content eases to where the wheel
//    sends it, as a drag, and settles once the wheel stops.
// Scroll offsets move by whole device pixels. Main thread only; timing on the run loop's clock.
class TouchTracker {
public:
    static constexpr double kSlop = 10;
    static constexpr double kEdge = 20;
    static constexpr double kDoubleTapSeconds = 0.3;
    static constexpr double kDefaultLongPress = 0.5;
    // Let go faster than this (points a second), the content glides on.
    static constexpr double kGlideSpeed = 250;

    TouchTracker();
    ~TouchTracker();
    TouchTracker(const TouchTracker&) = delete;
    TouchTracker& operator=(const TouchTracker&) = delete;

    void press(const std::shared_ptr<View>& root, Point p);
    void move(Point p);
    void release(Point p);
    // The system took the touch away (the window lost the pointer): whatever began is cancelled.
    void cancel();
    // Positive dy shows what is further down, in points.
    void wheel(const std::shared_ptr<View>& root, Point p, double dx, double dy);

    bool isDown() const { return phase_ != Phase::Up; }
    // Whether content still moves after a drag or the wheel.
    bool isScrolling() const;

private:
    enum class Phase { Up, Pressed, LongPress, Pan, Back, Swipe, Drag, Nothing };
    struct Sample {
        Point p;
        double t;
    };
    double now() const;
    void longPressDue();
    void startMoving(Point p);
    void tap(Point p);
    void glide(Point velocity);
    void glideStep();
    void wheelStep();
    void endWheel();
    Point velocity() const;

    Phase phase_ = Phase::Up;
    std::weak_ptr<View> root_;
    Point start_, last_;
    std::deque<Sample> samples_;
    fnd::TimerHandle longPressTimer_;
    std::shared_ptr<LongPressGestureRecognizer> longPress_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::weak_ptr<View> panView_;
    std::shared_ptr<PercentDrivenInteractiveTransition> back_;
    std::shared_ptr<ScrollView> dragged_;
    Point dragFrom_;
    // A tap held back for a possible second one.
    fnd::TimerHandle pendingTap_;
    Point pendingTapAt_;
    double pendingTapTime_ = -1;
    // Gliding after a drag.
    std::shared_ptr<ScrollView> gliding_;
    Point glideVelocity_;
    double glideTime_ = 0;
    fnd::TimerHandle glideTimer_;
    // The wheel's scroll view, and how far it still has to go.
    std::shared_ptr<ScrollView> wheeled_;
    Point wheelLeft_;
    double lastWheel_ = 0;
    fnd::TimerHandle wheelTimer_;
};

}  // namespace ui
