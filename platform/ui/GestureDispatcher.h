#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {

class LongPressGestureRecognizer;
class ScrollView;
class View;

// How a person's touches reach the views, without a touch screen: the one set of rules that the
// test driver and the simulator both go through.
//
// A touch lands on the view that hit testing finds under it. The views from there up to the root
// are the touch's chain.
//
// Tap (`taps` quick touches at one point, 2 for a double tap). For touch number i of the
// sequence, the innermost enabled tap recognizer in the chain that needs exactly i taps
// recognizes (its delegate may refuse; then the next one outwards tries). The touch itself then
// reaches the views: the innermost control in the chain gets its touch events (TouchDown,
// TouchUpInside and what the control does on a tap), else the innermost table or collection cell
// selects its row or item (if its list allows selection). Two rules decide whether the touch gets
// there:
//  - a recognizer that recognizes and cancels touches in its view (the default) keeps the touch
//    from the views: a tap recognizer on a list's page takes taps away from its rows;
//  - while a recognizer in the chain that cancels touches still waits for more taps of this
//    sequence, the touch is held back, and dropped if that recognizer recognizes: a double tap
//    on a double-tap recognizer never selects the row under it; a single tap does.
// A control shields its own taps from the recognizers of the views around it: only recognizers
// on the control or inside it see a touch that lands on it.
//
// Long press: the innermost enabled long-press recognizer in the chain that takes a press of
// that length (seconds <= 0: as long as it asks for). Pan: the innermost pan recognizer that
// takes the drag (an edge pan only near its edge); else the innermost scroll view moves with the
// finger. Pinch: the innermost enabled pinch recognizer. Each answers whether anything took the
// gesture.
class GestureDispatcher {
public:
    // At p, in the root's coordinates (a window's points for a window).
    static bool tapAt(View& root, Point p, int taps = 1);
    static bool longPressAt(View& root, Point p, double seconds = 0);
    static bool panAt(View& root, Point from, Point to, double seconds = 0.25);
    // A press at from, held long enough for the innermost enabled long-press recognizer in the
    // chain, then moved to to in steps (its Changed states) and lifted there.
    static bool longPressDragAt(View& root, Point from, Point to, int steps = 4);
    // A finger put down at from, moved to to in steps and lifted there, as raw touches: the view
    // hit-tested at from gets touchesBegan, touchesMoved for each step, touchesEnded (a step count
    // of 0 is a touch that does not move). Answers whether a view was under the finger.
    static bool touchAt(View& root, Point from, Point to, int steps = 4);

    // At the middle of view, hit-tested in its window. A view in no window takes the touch
    // itself (its chain starts at it).
    static bool tap(const std::shared_ptr<View>& view, int taps = 1);
    static bool longPress(const std::shared_ptr<View>& view, double seconds = 0);
    // A press on the middle of view that stays down: the innermost enabled long-press recognizer
    // in the chain begins and is answered (nullptr when none took it), for the caller to release.
    static std::shared_ptr<LongPressGestureRecognizer> holdDown(const std::shared_ptr<View>& view);
    // The same at p, in the root's coordinates.
    static std::shared_ptr<LongPressGestureRecognizer> holdDownAt(View& root, Point p);
    static bool pan(const std::shared_ptr<View>& view, Point translation, double seconds = 0.25);
    // Two fingers on the view's middle pinching from 1 to scale in steps: the innermost enabled
    // pinch recognizer in the chain takes it.
    static bool pinch(const std::shared_ptr<View>& view, double scale, int steps = 4);

    // A finger drag on a scroll view that moves its content offset by (dx, dy) (a finger moving up
    // shows what is further down: positive dy), in steps through its delegate, then lets go.
    // decelerate: the content keeps moving until endDecelerating(); else it comes to rest at
    // once (content pulled beyond its edges springs back).
    static void drag(ScrollView& scrollView, double dx, double dy, bool decelerate);
    // Pulls the content from where it is down past its top by distance, lets go, lets it settle.
    static void pullDown(ScrollView& scrollView, double distance);
};

}  // namespace ui
