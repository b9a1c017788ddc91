#include "Widgets/TagPulse.h"

#include <chrono>
#include <functional>

#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace zarv {

namespace {

// Where one half of a cycle takes the ring (alpha and scale) and the dot (scale).
struct TagPulsePose {
    double ringAlpha, ringScale, dotScale;
};
constexpr TagPulsePose kTagPulseOut{0, 0.3, 1.2};
constexpr TagPulsePose kTagPulseBack{0.3, 1.4, 1};

// Half a cycle: the ring and the dot go to `to` in 0.6 s.
void tagPulseHalf(const std::weak_ptr<ui::View>& ring, const std::weak_ptr<ui::View>& dot, const TagPulsePose& to,
                  std::function<void(bool)> then) {
    ui::Animation::animateWithDuration(
        0.6,
        [ring, dot, to] {
            if (auto r = ring.lock()) {
                r->setAlpha(to.ringAlpha);
                r->setTransform(ui::AffineTransform::scale(to.ringScale, to.ringScale));
            }
            if (auto d = dot.lock()) d->setTransform(ui::AffineTransform::scale(to.dotScale, to.dotScale));
        },
        std::move(then));
}

}  // namespace

void TagPulse::start(const std::shared_ptr<ui::View>& ring, const std::shared_ptr<ui::View>& dot) {
    ring_ = ring;
    dot_ = dot;
    ++cycles_;
    auto cycle = cycle_.start();
    tagPulseHalf(ring_, dot_, kTagPulseOut, cycle([this, cycle](bool) {
        tagPulseHalf(ring_, dot_, kTagPulseBack, cycle([this, cycle](bool) {
            rest_ = fnd::TimerHandle(fnd::afterMain(std::chrono::milliseconds(200), cycle([this] {
                if (auto ring = ring_.lock(), dot = dot_.lock(); ring && dot) start(ring, dot);
            })));
        }));
    }));
}

void TagPulse::stop() {
    cycle_.cancel();
    rest_.stop();
}

}  // namespace zarv
