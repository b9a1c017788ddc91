/*
 * Configures a shared tab strip as two equal tabs with an underline mark half the bar wide, so a
 * 320 point bar gets a 160 point mark starting right below the 44 point buttons.
 */
#include "Item/TwoTabBar.h"

namespace zarv {

void buildTwoTabBar(TabStrip& tabs, ui::View& bar, const TwoTabBarLook& look, std::function<void(int64_t tab)> tapped) {
    tabs.build(bar,
               {.height = 44,
                .titleSize = 15,
                .title = look.title,
                .chosenTitle = look.chosenTitle,
                .markWidth = bar.bounds().width() / 2,
                .markHeight = 5,
                .markTop = 44,
                .drawMark = TabStrip::underline(look.barWidth),
                .markId = "tabs.underline"},
               {{"", "tabs.posts"}, {"", "tabs.goods"}}, std::move(tapped));
    tabs.mark();
}

}  // namespace zarv
