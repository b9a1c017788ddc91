#pragma once

#include "Widgets/RefreshComponent.h"

namespace zarv {

// The pull-up footer below the end of the content: while it is in the list it adds its height
// below the content; pulled fully into view and let go, it refreshes. With no more data it no
// longer refreshes until it is reset to idle.
class RefreshBackFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    RefreshBackFooter();

    void endRefreshingWithNoMoreData() { setState(RefreshState::NoMoreData); }
    void resetNoMoreData() { setState(RefreshState::Idle); }

protected:
    void attached(ui::ScrollView& sv) override;
    void scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) override;
    void stateDidChange(RefreshState oldState, RefreshState newState) override;

private:
    void placeBelowContent(ui::ScrollView& sv);
};

}  // namespace zarv
