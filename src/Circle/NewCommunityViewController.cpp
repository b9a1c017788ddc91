#include "Circle/NewCommunityViewController.h"

namespace zarv {

void NewCommunityViewController::loadView() {
    setView(std::make_shared<ui::View>());
    tableView_ = MainTabBarPage::buildRootPage(*view(), "晒物");
}

void NewCommunityViewController::headerRereshingHasCache(bool useCache) {
    if (tableView_) tableView_->reloadData();
}

void NewCommunityViewController::mainTabBarFirstSelect() {
    if (tableView_) headerRereshingHasCache(false);
}

void NewCommunityViewController::mainTabBarSelectAgain() {
    if (tableView_) tableView_->setContentOffset({0, -65}, true);
}

}  // namespace zarv
