#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/ThemeSummary.h"
#include "Widgets/ListController.h"

namespace zarv {

// "全部活动": every post theme as a picture row, ten a page; a row opens the theme's page.
class ActivityListController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    ActivityListController();

    void viewDidLoad() override;

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    ListController<ThemeSummary> list_;
};

}  // namespace zarv
