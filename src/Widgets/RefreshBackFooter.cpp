#include "Widgets/RefreshBackFooter.h"

#include <algorithm>

namespace zarv {

RefreshBackFooter::RefreshBackFooter() { setFrame({0, 0, 0, kHeight}); }

void RefreshBackFooter::placeBelowContent(ui::ScrollView& sv) {
    setFrame({0, sv.contentSize().height, sv.bounds().width(), frame().height()});
}

void RefreshBackFooter::attached(ui::ScrollView& sv) {
    placeBelowContent(sv);
    if (isRefreshing()) setInsetContribution({0, 0, frame().height(), 0});
}

void RefreshBackFooter::scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) {
    using E = ui::ScrollView::ScrollEvent;
    if (e == E::ContentSizeChanged) placeBelowContent(sv);
    if (isRefreshing() || state() == RefreshState::NoMoreData || isHidden()) return;
    double h = frame().height();
    if (h <= 0) return;
    // Where the end of the content (without this footer) meets the bottom of the visible area.
    double ownBottom = sv.contentInset().bottom - insetContribution().bottom;
    double happen = std::max(sv.contentSize().height + ownBottom - sv.bounds().height(), -sv.contentInset().top);
    double percent = (sv.contentOffset().y - happen) / h;
    if (e == E::EndedDragging) {
        if (state() == RefreshState::Pulling) beginRefreshing();
        return;
    }
    if (e != E::DidScroll || sv.contentOffset().y <= happen) return;
    setPullingPercent(percent);
    if (!sv.isDragging()) return;
    if (state() == RefreshState::Idle && percent >= 1 - 1e-9)
        setState(RefreshState::Pulling);
    else if (state() == RefreshState::Pulling && percent < 1 - 1e-9)
        setState(RefreshState::Idle);
}

void RefreshBackFooter::stateDidChange(RefreshState, RefreshState newState) {
    // At rest the footer waits below the end of the content, out of the insets; while it
    // refreshes it holds the content open by its height so that it stays in view.
    const double held = newState == RefreshState::Refreshing ? frame().height() : 0;
    setInsetContribution({0, 0, held, 0});
    if (newState == RefreshState::Idle) setPullingPercent(0);
}

}  // namespace zarv
