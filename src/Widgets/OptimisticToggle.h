#pragma once

#include <functional>

#include "Core/NetworkResultBlock.h"
#include "foundation/RequestSlot.h"
#include "foundation/Value.h"

namespace zarv {

// A switch whose new state is shown at once (follow, like, hook, care): a tap shows it and asks
// the server for it; a refused request puts back the state from before the tap (the client has
// already shown its failure notice); an accepted one is confirmed to the owner. reset() takes
// fresh data and drops whatever answer is still out.
//
// A tap while a request is out is ignored; a toggle that sends every tap (WhileSending::Resend)
// flips and sends again instead, and then only the latest request's answer counts.
//
// A member of its owner; the owner's hooks bind the owner weakly. Answers that arrive once the
// toggle is gone do nothing.
class OptimisticToggle {
public:
    enum class Change {
        Reset,   // fresh data
        Tap,     // a tap, before its request is answered
        Revert,  // the request was refused: back to the state before the tap
    };
    enum class WhileSending { Ignore, Resend };

    struct Hooks {
        // Redraws the owner for `on`; runs on every change.
        std::function<void(bool on, Change why)> show{};
        // Asks the server for `on`; answers through done or failed.
        std::function<void(bool on, NetworkResultBlock done, NetworkResultBlock failed)> send{};
        // The server took `on` (optional).
        std::function<void(bool on, const fnd::Value& reply)> confirmed{};
        WhileSending whileSending = WhileSending::Ignore;
    };

    OptimisticToggle() = default;
    explicit OptimisticToggle(Hooks hooks) : hooks_(std::move(hooks)) {}
    OptimisticToggle(const OptimisticToggle&) = delete;
    OptimisticToggle& operator=(const OptimisticToggle&) = delete;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // Shows `on` as the data says and drops the answer still out.
    void reset(bool on);
    // Flips, shows and sends; false when the tap was ignored.
    bool toggle();

    bool on() const { return on_; }
    bool busy() const { return request_.pending(); }

private:
    void set(bool on, Change why);
    void answered(bool sent, bool ok, const fnd::Value& reply);

    Hooks hooks_;
    bool on_ = false;
    fnd::RequestSlot request_;
};

}  // namespace zarv
