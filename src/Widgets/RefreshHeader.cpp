/*
 * Turns scroll events into a pull percentage and the states of a pull-down refresh. Dragging moves
 * the state between Idle and Pulling around the full height, and the end of a drag in Pulling
 * starts the refresh. stateDidChange() then opens the top inset and closes it when refreshing
 * ends.
 */
#include "Widgets/RefreshHeader.h"

namespace zarv {

RefreshHeader::RefreshHeader() { setFrame({0, -kHeight, 0, kHeight}); }

void RefreshHeader::attached(ui::ScrollView& sv) { setFrame({0, -frame().height(), sv.bounds().width(), frame().height()}); }

void RefreshHeader::scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) {
    using E = ui::ScrollView::ScrollEvent;
    if (isRefreshing() || isHidden()) return;
    double h = frame().height();
    if (h <= 0) return;
    // The offset at rest without the control's own inset: with a top inset of 64 and no
    // contribution it is -64, so at height 54 an offset of -91 gives 27 / 54 = 0.5.
    double restTop = -(sv.contentInset().top - insetContribution().top);
    double percent = (restTop - sv.contentOffset().y) / h;
    if (e == E::EndedDragging) {
        if (state() == RefreshState::Pulling) beginRefreshing();
        return;
    }
    if (e != E::DidScroll) return;
    if (sv.contentOffset().y > restTop) {  // scrolled into the content: not a pull
        if (state() == RefreshState::Pulling) setState(RefreshState::Idle);
        return;
    }
    if (sv.isDragging()) {
        setPullingPercent(percent);
        if (state() == RefreshState::Idle && percent >= 1 - 1e-9)
            setState(RefreshState::Pulling);
        else if (state() == RefreshState::Pulling && percent < 1 - 1e-9)
            setState(RefreshState::Idle);
    } else {
        setPullingPercent(percent);
    }
}

void RefreshHeader::stateDidChange(RefreshState oldState, RefreshState newState) {
    if (newState == RefreshState::Refreshing) setInsetContribution({frame().height(), 0, 0, 0});
    else if (oldState == RefreshState::Refreshing) setInsetContribution({});
    if (newState == RefreshState::Idle) setPullingPercent(0);
}

}  // namespace zarv
