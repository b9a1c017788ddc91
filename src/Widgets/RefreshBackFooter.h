#pragma once

#include "Widgets/RefreshComponent.h"

namespace zarv {

// The pull-up footer below the end of the content: at rest it lies out of view under the last
// row, and the list's insets are its owner's; pulled fully into view and let go, it refreshes and
// holds the content open by its height until the refresh ends. With no more data it no longer
// refreshes until it is reset to idle.
class RefreshBackFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    RefreshBackFooter();

protected:
    void attached(ui::ScrollView& sv) override;
    void scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) override;
    void stateDidChange(RefreshState oldState, RefreshState newState) override;

private:
    void placeBelowContent(ui::ScrollView& sv);
};

}  // namespace zarv
