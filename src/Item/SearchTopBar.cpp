/*
 * Assembles a bar from a back button and a search bar and returns both views to the caller, who
 * places the bar and uses the search bar directly.
 */
#include "Item/SearchTopBar.h"

#include "Core/BarImage.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

SearchTopBar SearchTopBar::make(double width, const std::string& placeholder, const std::string& searchBarId,
                                std::function<void()> back) {
    SearchTopBar bar;
    bar.view = makeKitView({.frame = {0, 0, width, kHeight}, .background = Palette::lightBackground});
    // The button keeps `back` for as long as it lives.
    kitButton(*bar.view, {.frame = {0, 20, 44, 44},
                          .image = backArrowImage(kHeadNavigationStyleLight),
                          .action = std::move(back),
                          .id = "top.back"});
    // Starts where the 44 wide button ends and stops 10 short of the right edge: at width 375 it
    // spans 44 to 365.
    bar.searchBar = std::make_shared<ui::SearchBar>(ui::Rect{44, 20, width - 54, 44});
    bar.searchBar->setAccessibilityIdentifier(searchBarId);
    bar.searchBar->setBarTintColor(Palette::lightBackground);
    bar.searchBar->searchField()->setBackgroundColor(ui::Color::white());
    bar.searchBar->setPlaceholder(placeholder);
    bar.view->addSubview(bar.searchBar);
    return bar;
}

}  // namespace zarv
