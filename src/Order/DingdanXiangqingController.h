#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The order detail "订单详情" of one ordered goods item: its shipping, the goods with the seller and
// the amount paid, and the order's number and times, in three fixed sections. It shows the record
// it is given and asks the server for nothing.
class DingdanXiangqingController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    void viewDidLoad() override;

    const fnd::Value& dict() const { return dict_; }
    void setDict(const fnd::Value& record) { dict_ = record; }

    // Table.
    int64_t numberOfSections(ui::TableView&) override { return 3; }
    int64_t numberOfRows(ui::TableView&, int64_t) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForHeader(ui::TableView&, int64_t) override { return 0; }
    double heightForFooter(ui::TableView&, int64_t) override { return 0; }

private:
    void showLogistics();

    fnd::Value dict_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
