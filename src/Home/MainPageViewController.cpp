#include "Home/MainPageViewController.h"

namespace zarv {

void MainPageViewController::loadView() {
    setView(std::make_shared<ui::View>());
    tableView_ = MainTabBarPage::buildRootPage(*view(), "首页");
}

void MainPageViewController::headerRereshing() {
    if (tableView_) tableView_->reloadData();
}

// The feed reloads every time the tab is chosen.
void MainPageViewController::mainTabBarFirstSelect() { headerRereshing(); }

void MainPageViewController::mainTabBarSelectAgain() {
    if (tableView_) tableView_->setContentOffset({0, 0}, true);
}

}  // namespace zarv
