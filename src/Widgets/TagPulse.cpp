#include "Widgets/TagPulse.h"

#include <chrono>

#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace zarv {

void TagPulse::start(const std::shared_ptr<ui::View>& ring, const std::shared_ptr<ui::View>& dot) {
    ring_ = ring;
    dot_ = dot;
    ++cycles_;
    auto cycle = cycle_.start();
    ui::Animation::animateWithDuration(
        0.6,
        [ring = ring_, dot = dot_] {
            if (auto r = ring.lock()) {
                r->setAlpha(0);
                r->setTransform(ui::AffineTransform::scale(0.3, 0.3));
            }
            if (auto d = dot.lock()) d->setTransform(ui::AffineTransform::scale(1.2, 1.2));
        },
        cycle([this, cycle](bool) { secondHalf(cycle); }));
}

void TagPulse::secondHalf(const fnd::RequestSlot::Ticket& cycle) {
    ui::Animation::animateWithDuration(
        0.6,
        [ring = ring_, dot = dot_] {
            if (auto r = ring.lock()) {
                r->setAlpha(0.3);
                r->setTransform(ui::AffineTransform::scale(1.4, 1.4));
            }
            if (auto d = dot.lock()) d->setTransform(ui::AffineTransform::identity());
        },
        cycle([this, cycle](bool) {
            rest_ = fnd::TimerHandle(fnd::afterMain(std::chrono::milliseconds(200), cycle([this] {
                if (auto ring = ring_.lock(), dot = dot_.lock(); ring && dot) start(ring, dot);
            })));
        }));
}

void TagPulse::stop() {
    cycle_.cancel();
    rest_.stop();
}

}  // namespace zarv
