#pragma once

#include <functional>
#include <memory>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace zarv {

// Two tabs side by side, posts on the left (tag 1) and goods on the right (tag 2), over a mark
// that slides under the chosen one, as the item page and the screening results show them.
class TwoTabBar {
public:
    struct Look {
        // The titles' colour, and the chosen tab's.
        ui::Color title;
        ui::Color chosenTitle;
        // The thick part of the mark, centred under the tab.
        double markWidth = 0;
    };

    // Builds the buttons ("choice.first", "choice.second": the bar's halves, 44 high) and the mark ("tabs.underline")
    // into bar, the left tab chosen. A tap calls `tapped` with its button; bind it weakly.
    void build(ui::View& bar, const Look& look, std::function<void(ui::Button&)> tapped);
    // Colours the chosen title and slides the mark under it.
    void select(bool left);

    const std::shared_ptr<ui::Button>& left() const { return left_; }
    const std::shared_ptr<ui::Button>& right() const { return right_; }

private:
    Look look_;
    std::shared_ptr<ui::Button> left_, right_;
    std::shared_ptr<ui::View> mark_;
};

}  // namespace zarv
