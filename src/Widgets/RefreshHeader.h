#pragma once

#include "Widgets/RefreshComponent.h"

namespace zarv {

// The plain pull-down header: it sits above the content; pulled down past its height and let go,
// it refreshes and holds the content open by its height until the refresh ends.
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;

    RefreshHeader();

protected:
    void attached(ui::ScrollView& sv) override;
    void scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) override;
    void stateDidChange(RefreshState oldState, RefreshState newState) override;
};

}  // namespace zarv
