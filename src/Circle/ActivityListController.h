#pragma once

#include <memory>

#include "Widgets/QAVListPage.h"

namespace zarv {

// "全部活动": every post theme as a picture row, ten a page; a row opens the theme's page.
class ActivityListController : public QAVListPage {
public:
    ActivityListController();

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
};

}  // namespace zarv
