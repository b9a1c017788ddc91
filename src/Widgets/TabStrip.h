#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace zarv {

// Tabs of one width side by side, over a mark that slides under the chosen one, as the follows
// page, a store's head and the goods page show them. The strip lives in the view that holds it:
//
// - build() adds a button for each tab to that view, left to right, each the view's width divided
//   by the count, from `top`, `height` high, the first titled in the chosen colour and the others
//   in the plain one; a tap calls `tapped` with the tab's index (bind it weakly);
// - the mark (markWidth × markHeight at markTop, centred under a tab) is made under the first tab
//   the first time it is asked for (mark(), select()), so that whatever the view adds after the
//   buttons stays below it;
// - select(n) colours tab n's title as chosen and the others plain, and slides the mark under it
//   (slideTabMark) when it stands elsewhere; slideMark(n) moves only the mark.
class TabStrip {
public:
    struct Look {
        double top = 0;
        double height = 44;
        double titleSize = 14;
        ui::Color title{};
        ui::Color chosenTitle{};
        double markWidth = 0;
        double markHeight = 2;
        double markTop = 0;
        ui::Color mark{};
    };
    struct Tab {
        std::string title;
        // The accessibility identifier tests and the tour find the button by.
        std::string id;
    };

    void build(ui::View& view, const Look& look, const std::vector<Tab>& tabs, std::function<void(int64_t)> tapped);
    void select(int64_t n);
    void slideMark(int64_t n);
    // The mark's left edge under tab n.
    double markLeft(int64_t n) const;

    const std::shared_ptr<ui::View>& mark();
    const std::shared_ptr<ui::Button>& button(int64_t n) const { return buttons_.at(static_cast<size_t>(n)); }

private:
    std::weak_ptr<ui::View> view_;
    Look look_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> mark_;
};

}  // namespace zarv
