/*
 * Plays taps, presses, pans, pinches and drags on a view tree without a real touch screen. Most
 * entry points lay out the tree, hit test a point and get a chain of views from the innermost
 * outwards, which a dispatch function then searches for a recognizer to take the gesture. Taps and
 * pans that recognizers leave over can go on to controls, cells, text views or scroll views.
 * Points travel in root coordinates and are converted for the view whose recognizer gets them. The
 * boolean results tell whether something took the gesture.
 */
#include "ui/GestureDispatcher.h"

#include "ui/TextView.h"

#include <algorithm>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Drags move in steps, so that observers see the content pass their thresholds.
constexpr int kDragSteps = 10;
constexpr int kPanSteps = 4;
// A press "long enough" outlasts every recognizer's minimum by this much, and is at least 1 s.
constexpr double kLongPressMargin = 0.1;
constexpr double kLongPressAtLeast = 1.0;

using Chain = std::vector<std::shared_ptr<View>>;

// The hit view and its superviews, innermost first.
Chain chainFrom(std::shared_ptr<View> hit) {
    Chain chain;
    for (auto v = std::move(hit); v; v = v->superview()) chain.push_back(v);
    return chain;
}

// Layout comes first, since the hit test depends on where the views are.
Chain chainAt(View& root, Point p) {
    root.layoutIfNeeded();
    return chainFrom(root.hitTest(p));
}

// The nullptr stands for root coordinates here and in middleInRoot().
Point local(const View& view, Point rootPoint) { return view.convertPointFrom(rootPoint, nullptr); }

Point middleInRoot(const View& view) { return view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, nullptr); }

template <class T>
std::shared_ptr<T> nearestAncestor(const View& view) {
    // Starts at the superview, so the view itself is never the answer.
    for (auto v = view.superview(); v; v = v->superview())
        if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
    return nullptr;
}

// One touch reaching the views: the control's touch events, or the selection of a row or item.
bool deliverTouch(const Chain& chain, const std::shared_ptr<Control>& control, Point rootPoint) {
    // A control has the last word: if it refuses the tap, the cell around it is not selected
    // instead.
    if (control) return control->performTap(local(*control, rootPoint));
    for (const auto& v : chain) {
        // A tap into a text view starts editing there.
        if (auto text = std::dynamic_pointer_cast<TextView>(v)) {
            // A text view that cannot be edited is passed over, so a tap on it can still select
            // the cell that holds it.
            if (!text->isEditable()) continue;
            text->tap();
            return true;
        }
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) {
            auto table = nearestAncestor<TableView>(*cell);
            auto path = table ? table->indexPathForCell(*cell) : std::nullopt;
            // A cell that its table cannot place is passed over and the search goes on outwards. A
            // placed cell in a table without selection ends it, so no outer cell is selected in
            // its stead.
            if (!path) continue;
            if (!table->allowsSelection()) return false;
            table->userSelectRow(*path);
            return true;
        }
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v)) {
            auto collection = nearestAncestor<CollectionView>(*cell);
            auto path = collection ? collection->indexPathForCell(*cell) : std::nullopt;
            if (!path) continue;
            if (!collection->allowsSelection()) return false;
            collection->userSelectItem(*path);
            return true;
        }
    }
    return false;
}

// Plays the taps one by one and holds touches back while a recognizer for more taps may still
// claim them. Take a cancelling double-tap recognizer and taps = 2: tap 1 is held, tap 2 is
// recognized and both are discarded. If the recognizer refuses, both are delivered after tap 2.
// With taps = 1 the touch is delivered at once, because two taps can no longer come.
bool dispatchTap(const Chain& chain, Point rootPoint, int taps) {
    if (chain.empty()) return false;
    taps = std::max(1, taps);
    // A control shields its taps from the recognizers around it.
    std::shared_ptr<Control> control;
    // Recognizers are gathered from chain[0] up to and including the innermost control. For label,
    // button, cell the scope is 2, so a recognizer on the cell gets no say.
    size_t scope = chain.size();
    for (size_t i = 0; i < chain.size(); ++i) {
        if (auto c = std::dynamic_pointer_cast<Control>(chain[i])) {
            control = c;
            scope = i + 1;
            break;
        }
    }
    struct Candidate {
        std::shared_ptr<TapGestureRecognizer> recognizer;
        std::shared_ptr<View> view;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < scope; ++i)
        for (const auto& g : chain[i]->gestureRecognizers())
            if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(g)) candidates.push_back({tap, chain[i]});

    bool taken = false;
    int heldBack = 0;
    for (int n = 1; n <= taps; ++n) {
        std::shared_ptr<TapGestureRecognizer> recognized;
        for (const auto& c : candidates) {
            // The count must match exactly: in a double tap, a single-tap recognizer is asked at n
            // = 1 and not again at n = 2.
            if (!c.recognizer->isEnabled() || c.recognizer->numberOfTapsRequired() != n) continue;
            if (c.recognizer->simulateTap(local(*c.view, rootPoint), n)) {
                recognized = c.recognizer;
                break;
            }
        }
        ++heldBack;
        if (recognized) {
            taken = true;
            // A recognizer that does not cancel touches falls through, so the views can receive
            // the same tap as well.
            if (recognized->cancelsTouchesInView()) {
                heldBack = 0;  // this touch and those held for the recognizer never arrive
                continue;
            }
        }
        // Recomputed for each tap, since a recognizer's action may have enabled or disabled
        // another. At n == taps nothing can be waiting, so no touch stays held after the loop.
        const bool waiting = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
            const int needs = c.recognizer->numberOfTapsRequired();
            return c.recognizer->isEnabled() && c.recognizer->cancelsTouchesInView() && needs > n && needs <= taps;
        });
        if (waiting) continue;
        for (; heldBack > 0; --heldBack)
            if (deliverTouch(chain, control, rootPoint)) taken = true;
    }
    return taken;
}

bool dispatchLongPress(const Chain& chain, Point rootPoint, double seconds) {
    std::vector<std::pair<std::shared_ptr<LongPressGestureRecognizer>, std::shared_ptr<View>>> candidates;
    double longest = 0;
    for (const auto& v : chain) {
        for (const auto& g : v->gestureRecognizers()) {
            auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(g);
            if (!press || !press->isEnabled()) continue;
            candidates.emplace_back(press, v);
            longest = std::max(longest, press->minimumPressDuration());
        }
    }
    // A given duration is used as it is. Otherwise a longest minimum of 0.5 gives max(1, 0.6) = 1
    // s, and one of 2 gives 2.1 s.
    const double hold = seconds > 0 ? seconds : std::max(kLongPressAtLeast, longest + kLongPressMargin);
    for (const auto& [press, view] : candidates)
        if (press->simulateLongPress(local(*view, rootPoint), hold)) return true;
    return false;
}

// Recognizers along the whole chain are asked before any scroll view, so a pan recognizer on an
// outer view wins over a scroll view inside it.
bool dispatchPan(const Chain& chain, Point from, Point to, double seconds) {
    for (const auto& v : chain) {
        for (const auto& g : v->gestureRecognizers()) {
            auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
            if (pan && pan->isEnabled() && pan->simulatePan(local(*v, from), local(*v, to), seconds, kPanSteps)) return true;
        }
    }
    // The innermost scroll view with scrolling enabled takes the rest. The offset moves against
    // the finger: from y 400 to 300 adds 100 to it.
    for (const auto& v : chain) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        // The content follows the finger.
        GestureDispatcher::drag(*scroll, from.x - to.x, from.y - to.y, false);
        return true;
    }
    return false;
}

// The chain a gesture on view starts with, and where the gesture is in root coordinates.
Chain chainForView(const std::shared_ptr<View>& view, Point& rootPoint) {
    // With an empty chain the dispatchers return false and rootPoint keeps its value.
    if (!view) return {};
    // A person taps what the screen shows: the layout pending in the window is done first.
    auto w = view->window();
    if (w) w->layoutIfNeeded();
    // Read after the layout, which may have moved the view.
    rootPoint = middleInRoot(*view);
    // In a window the point is hit tested again, so a view lying over the middle of this one gets
    // the gesture, as it would on a screen. Without a window the chain starts at the view itself.
    if (w) return chainAt(*w, rootPoint);
    return chainFrom(view);
}

}  // namespace

bool GestureDispatcher::tapAt(View& root, Point p, int taps) { return dispatchTap(chainAt(root, p), p, taps); }

bool GestureDispatcher::longPressAt(View& root, Point p, double seconds) {
    return dispatchLongPress(chainAt(root, p), p, seconds);
}

bool GestureDispatcher::panAt(View& root, Point from, Point to, double seconds) {
    return dispatchPan(chainAt(root, from), from, to, seconds);
}

// Goes to the innermost enabled long-press recognizer, and its answer is final even when it is
// false. The path leaves out the start and ends on the target: from y 0 to 100 in 4 steps it is
// 25, 50, 75, 100.
bool GestureDispatcher::longPressDragAt(View& root, Point from, Point to, int steps) {
    steps = std::max(1, steps);
    for (const auto& v : chainAt(root, from)) {
        for (const auto& g : v->gestureRecognizers()) {
            auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(g);
            if (!press || !press->isEnabled()) continue;
            std::vector<Point> path;
            for (int i = 1; i <= steps; ++i)
                path.push_back(local(*v, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}));
            return press->simulateLongPressDrag(local(*v, from), path);
        }
    }
    return false;
}

// Bypasses recognizers and sends raw touches to the hit view, with points left in root
// coordinates. That view gets the whole sequence, even when the touch moves outside it.
bool GestureDispatcher::touchAt(View& root, Point from, Point to, int steps) {
    root.layoutIfNeeded();
    auto hit = root.hitTest(from);
    if (!hit) return false;
    hit->touchesBegan({Touch{from}});
    for (int i = 1; i <= steps; ++i)
        hit->touchesMoved({Touch{{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}}});
    // Without steps there was no movement, so the touch ends where it began.
    hit->touchesEnded({Touch{steps > 0 ? to : from}});
    return true;
}

bool GestureDispatcher::tap(const std::shared_ptr<View>& view, int taps) {
    Point p;
    auto chain = chainForView(view, p);
    return dispatchTap(chain, p, taps);
}

bool GestureDispatcher::longPress(const std::shared_ptr<View>& view, double seconds) {
    Point p;
    auto chain = chainForView(view, p);
    return dispatchLongPress(chain, p, seconds);
}

namespace {

// Begins a press without ending it and returns the recognizer that accepted, so that the caller
// can continue with it; nullptr when none did.
std::shared_ptr<LongPressGestureRecognizer> holdDownChain(const Chain& chain, Point p) {
    for (const auto& v : chain)
        for (const auto& g : v->gestureRecognizers()) {
            auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(g);
            if (press && press->isEnabled() && press->simulatePressBegan(local(*v, p))) return press;
        }
    return nullptr;
}

}  // namespace

std::shared_ptr<LongPressGestureRecognizer> GestureDispatcher::holdDown(const std::shared_ptr<View>& view) {
    Point p;
    auto chain = chainForView(view, p);
    return holdDownChain(chain, p);
}

std::shared_ptr<LongPressGestureRecognizer> GestureDispatcher::holdDownAt(View& root, Point p) {
    return holdDownChain(chainAt(root, p), p);
}

// The translation is the finger's movement from the middle of the view, so a positive y moves
// down.
bool GestureDispatcher::pan(const std::shared_ptr<View>& view, Point translation, double seconds) {
    Point p;
    auto chain = chainForView(view, p);
    return dispatchPan(chain, p, {p.x + translation.x, p.y + translation.y}, seconds);
}

bool GestureDispatcher::pinch(const std::shared_ptr<View>& view, double scale, int steps) {
    Point p;
    auto chain = chainForView(view, p);
    // Both fingers' gesture is centred on one point, converted for each view asked; the first
    // recognizer to accept ends the search.
    for (const auto& v : chain)
        for (const auto& g : v->gestureRecognizers()) {
            auto recognizer = std::dynamic_pointer_cast<PinchGestureRecognizer>(g);
            if (recognizer && recognizer->isEnabled() && recognizer->simulatePinch(scale, local(*v, p), 0.25, steps))
                return true;
        }
    return false;
}

void GestureDispatcher::drag(ScrollView& scrollView, double dx, double dy, bool decelerate) {
    // Keeps the scroll view alive should an observer drop its last owner during the drag.
    auto keep = scrollView.shared_from_this();
    const Point start = scrollView.contentOffset();
    scrollView.beginDragging();
    for (int i = 1; i <= kDragSteps; ++i) {
        // Toward where the finger is now, from wherever the content is (observers may move it).
        const Point at = scrollView.contentOffset();
        // Aims at a point on the planned path rather than adding a fixed step. With start 0 and dy
        // 100, step 3 aims at 30; if an observer has moved the content to 50, this step is -20.
        scrollView.dragBy(start.x + dx * i / kDragSteps - at.x, start.y + dy * i / kDragSteps - at.y);
    }
    scrollView.endDragging(decelerate);
    // Without deceleration the drag must leave the view at rest, so one still running after
    // endDragging() is finished here.
    if (!decelerate && scrollView.isDecelerating()) scrollView.endDecelerating();
}

void GestureDispatcher::pullDown(ScrollView& scrollView, double distance) {
    // Measured from the top rather than from the present offset: with a minimum of 0, an offset of
    // 200 and a distance of 80, dy is 0 - 80 - 200 = -280, which aims at -80.
    drag(scrollView, 0, scrollView.minimumContentOffset().y - distance - scrollView.contentOffset().y, false);
}

}  // namespace ui
