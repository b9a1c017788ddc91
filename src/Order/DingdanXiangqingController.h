#pragma once

#include <memory>

#include "Core/OrderedItem.h"
#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;
class SectionList;

// The order detail "订单详情" of one ordered goods item: its shipping, the goods with the seller and
// the amount paid, and the order's number and times, in three fixed sections. It shows the record
// it is given and asks the server for nothing.
class DingdanXiangqingController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const OrderedItem& dict() const { return dict_; }
    void setDict(const OrderedItem& record) { dict_ = record; }

private:
    std::shared_ptr<SectionList> makeSections();
    void showLogistics();

    OrderedItem dict_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
