#pragma once

#include <memory>

#include "Core/OrderedItem.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The order-number section of the order detail: "订单编号：" with the record's `orderid`, and the
// creation, payment and shipping times the record carries (`creattime`, `paytime`, `up`).
class DanhaoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DanhaoCell";
    static constexpr double kHeight = 120;

    static std::shared_ptr<DanhaoCell> create();
    DanhaoCell();

    static double setDanhaoCellHeight() { return kHeight; }
    void setDanhaoCellWithDict(const OrderedItem& record);


private:
    std::shared_ptr<ui::Label> dingdanNum_, creatTime_, payTime_, fahuoTime_;
};

}  // namespace zarv
