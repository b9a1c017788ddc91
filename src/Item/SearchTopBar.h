#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/SearchBar.h"
#include "ui/View.h"

namespace zarv {

// The light grey bar the search pages draw in place of the navigation bar: the back arrow
// ("top.back") on the left and a search bar with a white field beside it. The page
// adds `view` where it belongs, sets the search bar's delegate and binds `back` weakly.
struct SearchTopBar {
    static constexpr double kHeight = 65;

    static SearchTopBar make(double width, const std::string& placeholder, const std::string& searchBarId,
                             std::function<void()> back);

    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::SearchBar> searchBar;
};

}  // namespace zarv
