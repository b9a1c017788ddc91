#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "ui/TableView.h"

namespace zarv {

// The settings page "设置", least form: its bar with back and the first row, "消息提醒", which
// opens the reminder settings.
class ShezhiController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    void viewDidLoad() override;

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return section == 0 ? 1 : 0; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

private:
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zarv
