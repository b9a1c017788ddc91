#include "Widgets/RefreshComponent.h"

#include "foundation/BindWeak.h"

namespace zarv {

RefreshComponent::RefreshComponent() : ui::View(ui::Rect{}) {}

RefreshComponent::~RefreshComponent() {
    if (auto sv = scrollView_.lock(); sv && observerId_) sv->removeScrollObserver(observerId_);
}

void RefreshComponent::setState(RefreshState state) {
    if (state == state_) return;
    RefreshState old = state_;
    state_ = state;
    stateDidChange(old, state);
    if (state == RefreshState::Refreshing && action_) {
        auto action = action_;  // the action may replace this control
        action();
    }
}

void RefreshComponent::setPullingPercent(double percent) {
    pullingPercent_ = percent;
    pullingPercentDidChange();
}

void RefreshComponent::beginRefreshing() {
    setPullingPercent(1);
    setState(RefreshState::Refreshing);
}

void RefreshComponent::endRefreshing() { setState(RefreshState::Idle); }

void RefreshComponent::layoutSubviews() { placeSubviews(); }

void RefreshComponent::didMoveToSuperview() {
    auto sv = std::dynamic_pointer_cast<ui::ScrollView>(superview());
    if (sv == scrollView_.lock()) return;
    detach();
    if (!sv) return;
    scrollView_ = sv;
    sv->setAlwaysBounceVertical(true);
    observerId_ = sv->addScrollObserver(fnd::bindWeak(this, &RefreshComponent::scrollViewDidChange));
    ui::Rect f = frame();
    setFrame({0, f.y(), sv->bounds().width(), f.height()});
    attached(*sv);
}

void RefreshComponent::detach() {
    auto sv = scrollView_.lock();
    if (sv) {
        if (observerId_) sv->removeScrollObserver(observerId_);
        ui::EdgeInsets inset = sv->contentInset();
        inset.top -= contribution_.top;
        inset.bottom -= contribution_.bottom;
        sv->setContentInset(inset);
    }
    observerId_ = 0;
    contribution_ = {};
    scrollView_.reset();
}

void RefreshComponent::setInsetContribution(const ui::EdgeInsets& contribution) {
    auto sv = scrollView_.lock();
    if (!sv) return;
    ui::EdgeInsets inset = sv->contentInset();
    inset.top += contribution.top - contribution_.top;
    inset.bottom += contribution.bottom - contribution_.bottom;
    contribution_ = contribution;
    sv->setContentInset(inset);
}

}  // namespace zarv
