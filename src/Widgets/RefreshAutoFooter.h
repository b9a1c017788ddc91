#pragma once

#include "Widgets/RefreshComponent.h"

namespace zarv {

// The automatically loading footer: it refreshes by itself as soon as the list is scrolled to
// where it shows.
class RefreshAutoFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    RefreshAutoFooter();

protected:
    void attached(ui::ScrollView& sv) override;
    void scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) override;
};

}  // namespace zarv
