/*
 * Binds a pull-to-refresh control to the scroll view it is put in and runs its state changes.
 * didMoveToSuperview() lets go of the old scroll view, then subscribes to the new one, whose
 * events reach the subclass hooks. Those hooks call setState() and setInsetContribution(), and
 * contribution_ records what has been added so that detach() can take exactly that much back.
 */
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
    // state_ already holds the new value here, so a hook that calls back into the control, as by
    // setPullingPercent(), sees the new state; the action runs last.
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

namespace {

// Changes the insets; content at rest that the new insets leave out of range springs back.
void changeInset(ui::ScrollView& sv, double top, double bottom) {
    ui::EdgeInsets inset = sv.contentInset();
    inset.top += top;
    inset.bottom += bottom;
    sv.setContentInset(inset);
    if (sv.isDragging() || sv.isDecelerating()) return;  // the drag's end settles it
    ui::Point rest = sv.restingOffset(sv.contentOffset());
    if (!(rest == sv.contentOffset())) sv.setContentOffset(rest);
}

}  // namespace

void RefreshComponent::detach() {
    auto sv = scrollView_.lock();
    if (sv) {
        // The observer goes first, so the offset change made by giving the insets back no longer
        // reaches this control.
        if (observerId_) sv->removeScrollObserver(observerId_);
        changeInset(*sv, -contribution_.top, -contribution_.bottom);
    }
    observerId_ = 0;
    contribution_ = {};
    scrollView_.reset();
}

void RefreshComponent::setInsetContribution(const ui::EdgeInsets& contribution) {
    auto sv = scrollView_.lock();
    if (!sv) return;
    const ui::EdgeInsets old = contribution_;
    contribution_ = contribution;
    // Just the difference reaches the scroll view: going from a top of 54 to 0 adds -54 and leaves
    // the owner's own insets alone.
    changeInset(*sv, contribution.top - old.top, contribution.bottom - old.bottom);
}

}  // namespace zarv
