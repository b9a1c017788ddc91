#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// A gesture recognizer on a view. There are no real touches here: the test driver (and the
// simulator) drive a recognizer through its states with the simulate… calls of each subclass,
// which run the recognizer's actions the way the phone calls its targets. The base class keeps
// the state, the actions, the view (weakly) and the location of the gesture in the view.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // The recognizer's own C++ class name, without namespace ("TapGestureRecognizer").
    std::string className() const;

    // Returns an id for removeTarget.
    int addTarget(Action action);
    void removeTarget(int id);

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    // The delegate's gestureRecognizerShouldBegin: a false answer makes the gesture fail.
    void setShouldBegin(std::function<bool(GestureRecognizer&)> shouldBegin) { shouldBegin_ = std::move(shouldBegin); }
    // The same gesture may run together with another recognizer's (delegate's answer).
    void setShouldRecognizeSimultaneously(std::function<bool(GestureRecognizer&, GestureRecognizer&)> f) {
        simultaneous_ = std::move(f);
    }
    bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& other);
    // The delegate's gestureRecognizer:shouldReceiveTouch: with the touch's point in the
    // recognizer's view; a false answer keeps the touch from starting the gesture.
    void setShouldReceiveTouch(std::function<bool(GestureRecognizer&, Point)> f) { shouldReceiveTouch_ = std::move(f); }
    bool shouldReceiveTouch(Point p) { return !shouldReceiveTouch_ || shouldReceiveTouch_(*this, p); }

    // Where the gesture is, in the recognizer's view (or converted to another view; nullptr is
    // the window).
    Point location() const { return location_; }
    Point locationInView(const View* view) const;

    // Called by View::addGestureRecognizer / removeGestureRecognizer.
    void setView(const std::weak_ptr<View>& view) { view_ = view; }

protected:
    // Whether a gesture may start now (enabled, on a view, the delegate agrees).
    bool mayBegin();
    // Sets the state, runs the actions for Began/Changed/Ended/Cancelled, and goes back to Possible
    // after a final state.
    void transition(GestureState state);
    void setLocation(Point p) { location_ = p; }

private:
    struct Entry {
        int id;
        Action action;
    };
    std::vector<Entry> actions_;
    std::function<bool(GestureRecognizer&, Point)> shouldReceiveTouch_;
    int nextId_ = 1;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<View> view_;
    std::function<bool(GestureRecognizer&)> shouldBegin_;
    std::function<bool(GestureRecognizer&, GestureRecognizer&)> simultaneous_;
    Point location_;
};

}  // namespace ui
