/*
 * Keeps a list of callbacks with event masks and plays a tap as a fixed sequence of state changes
 * and events. sendActions() works on a snapshot of the list, while removals act on the live list
 * that it checks before each call. The tap holds the control alive from its first event to its
 * last.
 */
#include "ui/Control.h"

namespace ui {

int Control::addAction(uint32_t events, Action action) {
    // Ids are not reused, so removing with an old id matches nothing.
    int id = nextId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(int id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [id](const Entry& e) { return e.id == id; }),
                   actions_.end());
}

void Control::removeAllActions() { actions_.clear(); }

void Control::sendActions(uint32_t events) {
    // A copy: an action may add or remove actions, or drop the last owner of this control.
    auto self = shared_from_this();
    auto entries = actions_;
    for (auto& e : entries) {
        if (!(e.events & events) || !e.action) continue;
        // Skip actions that an earlier action removed.
        bool present = std::any_of(actions_.begin(), actions_.end(), [&](const Entry& x) { return x.id == e.id; });
        if (present) e.action(*this);
    }
}

uint32_t Control::state() const {
    uint32_t s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    return s;
}

bool Control::performTap(Point p) {
    if (!enabled_ || isHidden() || !isUserInteractionEnabled()) return false;
    auto self = shared_from_this();
    setHighlighted(true);
    sendActions(TouchDown);
    setHighlighted(false);
    // Runs before TouchUpInside, so actions for that event see what the tap changed.
    didTap(p);
    sendActions(TouchUpInside);
    return true;
}

std::shared_ptr<View> Control::hitTest(Point p) {
    if (!enabled_) return nullptr;
    return View::hitTest(p);
}

}  // namespace ui
