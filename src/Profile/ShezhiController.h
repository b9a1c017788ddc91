#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace zarv {

// The settings page "设置", least form: its bar with back and the first row, "消息提醒", which
// opens the reminder settings.
class ShezhiController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    void viewDidLoad() override;

    // Opened from the Me page as the root of its own modal navigation controller.
    bool isFirst() const { return isFirst_; }
    void setIsFirst(bool v) { isFirst_ = v; }
    // The picture the page lies on (the dimmed, blurred screen under it), drawn from its top-left
    // corner behind everything else.
    void setBackdropImage(const ui::ImagePtr& image);
    const std::shared_ptr<ui::ImageView>& backdropView() const { return backdropView_; }

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return section == 0 ? 1 : 0; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

private:
    bool isFirst_ = false;
    std::shared_ptr<ui::ImageView> backdropView_;
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zarv
