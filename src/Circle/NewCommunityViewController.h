#pragma once

#include <memory>

#include "App/MainTabBarPage.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace zarv {

// Root page of the show tab of the main tab bar.
class NewCommunityViewController : public ui::ViewController, public MainTabBarPage {
public:
    void loadView() override;

    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    // The page's list; nothing before the view is loaded.
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    void headerRereshingHasCache(bool useCache);

private:
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zarv
