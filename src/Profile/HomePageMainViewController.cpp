#include "Profile/HomePageMainViewController.h"

namespace zarv {

void HomePageMainViewController::loadView() {
    setView(std::make_shared<ui::View>());
    tableView_ = MainTabBarPage::buildRootPage(*view(), "我的");
}

void HomePageMainViewController::headerRereshing() {
    if (tableView_) tableView_->reloadData();
}

void HomePageMainViewController::mainTabBarFirstSelect() {
    if (tableView_) headerRereshing();
}

void HomePageMainViewController::mainTabBarSelectAgain() {
    if (tableView_) tableView_->setContentOffset({0, -65}, true);
}

}  // namespace zarv
