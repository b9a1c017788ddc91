#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace fnd {

// "Only the latest answer counts", as a member of whatever asks.
//
//   auto ticket = search_.start();
//   api->search(text, ticket(bindWeak(this, &Page::gotResults)), ticket(bindWeak(this, &Page::searchFailed)));
//
// The callbacks a ticket wraps are delivered only while its start is the slot's latest, the slot
// has not been cancelled since, and the slot itself (and so its owner) still exists. A ticket's
// callbacks may be delivered more than once (a cached answer, then the server's); cancel() once
// an answer is final, or to drop whatever is still out.
class RequestSlot {
    struct State {
        uint64_t latest = 0;
        bool open = false;
    };

public:
    class Ticket {
    public:
        // Wraps a callback (of any arguments, returning nothing) so that it is delivered only
        // while this ticket is the slot's latest start.
        template <class F>
        auto operator()(F f) const {
            return [state = state_, serial = serial_, f = std::move(f)](auto&&... args) mutable {
                if (!RequestSlot::current(state, serial)) return;
                f(std::forward<decltype(args)>(args)...);
            };
        }
        // Whether answers of this ticket are still wanted.
        bool current() const { return RequestSlot::current(state_, serial_); }

    private:
        friend class RequestSlot;
        Ticket(std::weak_ptr<State> state, uint64_t serial) : state_(std::move(state)), serial_(serial) {}
        std::weak_ptr<State> state_;
        uint64_t serial_;
    };

    RequestSlot() = default;
    // A copied owner asks anew: the copy starts with nothing out.
    RequestSlot(const RequestSlot&) : RequestSlot() {}
    RequestSlot& operator=(const RequestSlot&) {
        cancel();
        return *this;
    }

    // Supersedes whatever was started before.
    Ticket start() {
        ++state_->latest;
        state_->open = true;
        return Ticket(state_, state_->latest);
    }
    // A ticket of the latest start, for later work that must know whether anything was started
    // since (an undo that is void once the list it changes has been loaded again).
    Ticket latest() const { return Ticket(state_, state_->latest); }
    // Drops every answer still to come.
    void cancel() { state_->open = false; }
    // A start whose answers are still wanted.
    bool pending() const { return state_->open; }

private:
    static bool current(const std::weak_ptr<State>& weak, uint64_t serial) {
        auto state = weak.lock();
        return state && state->open && state->latest == serial;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace fnd
