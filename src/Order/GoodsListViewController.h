#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Order.h"
#include "Core/OrderLine.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"

namespace zarv {

// "售后服务": the goods lines of one order, each with its after-sales state. A line without a
// request opens the return and exchange request; a line the shop agreed to opens the return
// shipping note. The page shows the order as it was handed over.
class GoodsListViewController : public QAVBaseViewController,
                                public QAVTableViewRefreshDelegate,
                                public ui::TableViewDataSource {
public:
    static constexpr const char* kShippingTitle = "退货/换货";

    void viewDidLoad() override;

    void setStoreDic(const Order& order) { storeDic_ = order; }
    const RecordList<OrderLine>& products() const { return products_; }

    int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    // A line's button: what the line's state allows.
    void lineAction(const OrderLine& line);

    Order storeDic_;
    RecordList<OrderLine> products_{fnd::Value::array()};
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
