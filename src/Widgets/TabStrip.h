#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace zarv {

// Tabs of one width side by side, over a mark that slides under the chosen one, as the follows
// page, a store's head, the goods page, the item page, the screening results and a user's page
// show them. The strip lives in the view that holds it:
//
// - build() adds a button for each tab to that view, left to right, each the view's width divided
//   by the count, from `top`, `height` high, the first titled in the chosen colour and the others
//   in the plain one; a tap calls `tapped` with the tab's index (bind it weakly);
// - the mark (markWidth × markHeight at markTop, centred under a tab; filled, drawn, or both) is
//   made under the first tab the first time it is asked for (mark(), select()), so that a strip
//   may add views of its own between its buttons and its mark;
// - select(n) colours tab n's title as chosen and the others plain, and slides the mark under it
//   (slideTabMark) when it stands elsewhere.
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
        // The mark's fill; without it the mark is clear (its drawing fills it).
        std::optional<ui::Color> mark{};
        // Adds the mark's own views to it once it is made (underline()); its identifier.
        std::function<void(ui::View& mark)> drawMark{};
        std::string markId{};
    };
    struct Tab {
        std::string title;
        // The accessibility identifier tests and the tour find the button by.
        std::string id;
    };

    void build(ui::View& view, const Look& look, const std::vector<Tab>& tabs, std::function<void(int64_t)> tapped);
    void select(int64_t n);
    // The mark's left edge under tab n.
    double markLeft(int64_t n) const;
    // The underline drawing: one black bar `barWidth` wide and 3 high, centred, 2 points down (a
    // mark 5 high). A hairline over it would read as a second underline.
    static std::function<void(ui::View& mark)> underline(double barWidth);

    const std::shared_ptr<ui::View>& mark();
    const std::shared_ptr<ui::Button>& button(int64_t n) const { return buttons_.at(static_cast<size_t>(n)); }

private:
    void slideMark(int64_t n);

    std::weak_ptr<ui::View> view_;
    Look look_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> mark_;
};

}  // namespace zarv
