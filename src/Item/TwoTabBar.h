#pragma once

#include <cstdint>
#include <functional>

#include "Widgets/TabStrip.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace zarv {

// The two tabs of the item page and the screening results: posts on the left (tab 0) and goods on
// the right (tab 1), untitled until the page titles them.
struct TwoTabBarLook {
    // The titles' colour, and the chosen tab's.
    ui::Color title;
    ui::Color chosenTitle;
    // The underline's thick bar, centred under the tab.
    double barWidth = 0;
};

// Builds the tabs into bar as a strip: the buttons ("tabs.posts", "tabs.goods": the bar's
// halves, 44 high, titles at 15 points), then at once the mark under the left tab
// ("tabs.underline": the tab's width, 5 high, under the buttons, drawn as TabStrip::underline).
void buildTwoTabBar(TabStrip& tabs, ui::View& bar, const TwoTabBarLook& look, std::function<void(int64_t tab)> tapped);

}  // namespace zarv
