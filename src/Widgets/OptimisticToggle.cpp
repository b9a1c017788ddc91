/*
 * Shows a flipped state before the server has agreed to it, and either confirms it or flips it
 * back when the answer comes. Every change of state passes through set(), which stores the value
 * before calling the show hook.
 */
#include "Widgets/OptimisticToggle.h"

#include <string>

namespace zarv {

void OptimisticToggle::reset(bool on) {
    // Cancelled first, so that a late refusal cannot overwrite the fresh state.
    request_.cancel();
    set(on, Change::Reset);
}

bool OptimisticToggle::toggle() {
    if (busy() && hooks_.whileSending == WhileSending::Ignore) return false;
    const bool sent = !on_;
    set(sent, Change::Tap);
    // The slot lives in this toggle, so a ticket's callback only runs while `this` does.
    auto ticket = request_.start();
    auto answer = [this, sent](bool ok) {
        return [this, sent, ok](int64_t, const std::string&, const fnd::Value& reply) { answered(sent, ok, reply); };
    };
    if (hooks_.send) hooks_.send(sent, ticket(answer(true)), ticket(answer(false)));
    return true;
}

void OptimisticToggle::set(bool on, Change why) {
    on_ = on;
    if (hooks_.show) hooks_.show(on, why);
}

void OptimisticToggle::answered(bool sent, bool ok, const fnd::Value& reply) {
    // The slot is released before the hooks run, so they find the toggle no longer busy.
    request_.cancel();
    if (!ok) {
        set(!sent, Change::Revert);
        return;
    }
    if (hooks_.confirmed) hooks_.confirmed(sent, reply);
}

}  // namespace zarv
