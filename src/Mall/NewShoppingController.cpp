#include "Mall/NewShoppingController.h"

namespace zarv {

void NewShoppingController::loadView() {
    setView(std::make_shared<ui::View>());
    tableView_ = MainTabBarPage::buildRootPage(*view(), "商城");
}

void NewShoppingController::headerRereshing() {
    if (tableView_) tableView_->reloadData();
}

void NewShoppingController::mainTabBarFirstSelect() {
    if (tableView_) headerRereshing();
}

void NewShoppingController::mainTabBarSelectAgain() {
    if (tableView_) tableView_->setContentOffset({0, -65}, true);
}

}  // namespace zarv
