#pragma once

#include <memory>

#include "App/MainTabBarPage.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace zarv {

// Root page of the me tab of the main tab bar.
class HomePageMainViewController : public ui::ViewController, public MainTabBarPage {
public:
    void loadView() override;

    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    // The page's list; nothing before the view is loaded.
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    void headerRereshing();

private:
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zarv
