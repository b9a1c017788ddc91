/*
 * Runs a gesture's life: a subclass checks mayBegin and then reports each step through transition,
 * which stores the state and calls the registered actions in the order they were added. A final
 * state falls back to Possible once the actions have run, so the recognizer can be used again.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>

#include "foundation/TypeName.h"

#include "ui/View.h"

namespace ui {

std::string GestureRecognizer::className() const { return fnd::typeName(typeid(*this)); }

int GestureRecognizer::addTarget(Action action) {
    int id = nextId_++;
    actions_.push_back({id, std::move(action)});
    return id;
}

void GestureRecognizer::removeTarget(int id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [id](const Entry& e) { return e.id == id; }),
                   actions_.end());
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Turning a recognizer off in the middle of a gesture cancels it.
    if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed)) transition(GestureState::Cancelled);
}

bool GestureRecognizer::shouldRecognizeSimultaneouslyWith(GestureRecognizer& other) {
    return simultaneous_ ? simultaneous_(*this, other) : false;
}

Point GestureRecognizer::locationInView(const View* view) const {
    auto own = view_.lock();
    if (!own) return location_;
    return own->convertPointTo(location_, view);
}

bool GestureRecognizer::mayBegin() {
    if (!enabled_ || view_.expired()) return false;
    if (shouldBegin_ && !shouldBegin_(*this)) return false;
    return true;
}

void GestureRecognizer::transition(GestureState state) {
    // An action may drop the last outside reference to this recognizer; self keeps it alive until
    // the state is reset below.
    auto self = shared_from_this();
    state_ = state;
    if (state != GestureState::Possible && state != GestureState::Failed) {
        // The loop runs over a copy, since an action may add or remove targets, which would
        // invalidate iterators into actions_.
        auto entries = actions_;
        for (auto& e : entries)
            if (e.action) e.action(*this);
    }
    if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed)
        state_ = GestureState::Possible;
}

}  // namespace ui
