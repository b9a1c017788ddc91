#pragma once

#include <string>

namespace ui {

class SearchBar;

// A search bar's delegate; every method is optional. Held weakly by the bar.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarTextDidChange(SearchBar&, const std::string& /*text*/) {}
    // The keyboard's search key.
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
    virtual void searchBarBookmarkButtonClicked(SearchBar&) {}
    virtual void searchBarResultsListButtonClicked(SearchBar&) {}
};

}  // namespace ui
