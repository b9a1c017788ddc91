#pragma once

#include <memory>

#include "foundation/RequestSlot.h"
#include "foundation/TimerHandle.h"

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// The pulse of a photo tag's point, as a member of the tag: the ring fades to nothing and shrinks
// to 0.3 while the dot grows to 1.2 (0.6 s), then the ring comes back at alpha 0.3 and scale 1.4
// and the dot returns to its size (0.6 s); after 0.2 s of rest the next cycle starts. Nothing of
// it runs once it is stopped or its owner is gone, and it never keeps the views alive.
class TagPulse {
public:
    // Starts a cycle now; one under way is superseded.
    void start(const std::shared_ptr<ui::View>& ring, const std::shared_ptr<ui::View>& dot);
    // Ends the pulse: a step already under way ends there.
    void stop();
    // Whether a cycle is under way or due.
    bool running() const { return cycle_.pending(); }
    // How many cycles have started.
    int cycles() const { return cycles_; }

private:
    std::weak_ptr<ui::View> ring_, dot_;
    int cycles_ = 0;
    fnd::RequestSlot cycle_;
    fnd::TimerHandle rest_;
};

}  // namespace zarv
