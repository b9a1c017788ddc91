/*
 * Builds a block of four text lines and fills it from one order record: the number first, then the
 * times of creation, payment and shipping. `create` makes the labels, so a cell must come from
 * there before `setDanhaoCellWithDict` writes to them.
 */
#include "Order/DanhaoCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

DanhaoCell::DanhaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<DanhaoCell> DanhaoCell::create() {
    auto cell = makeWhiteScreenWideCell<DanhaoCell>(kHeight);
    const double W = cell->bounds().width();
    auto row = [&](double y, const char* id) {
        return kitLabel(*cell->contentView(), {.frame = {15, y, W - 30, 18}, .size = 13, .color = Palette::muted, .id = id});
    };
    cell->dingdanNum_ = row(18, "order.number");
    cell->creatTime_ = row(42, "");
    cell->payTime_ = row(66, "order.payTime");
    cell->fahuoTime_ = row(90, "");
    return cell;
}

void DanhaoCell::setDanhaoCellWithDict(const OrderedItem& record) {
    // The number a buyer quotes is the order number's digits ("ZV2026121309802" → 2026121309802);
    // a record without one shows its id.
    std::string digits;
    for (char c : record.orderNo())
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) digits = std::to_string(record.orderId());
    // A record without an order id leaves the line blank, even when it carries an order number.
    dingdanNum_->setText(record.hasOrderId() ? "订单编号：" + digits : "");
    // A time of 0 or below blanks its label, which also clears what an earlier record left in a
    // reused cell.
    auto time = [&](const std::shared_ptr<ui::Label>& label, const char* caption, int64_t at) {
        label->setText(at > 0 ? std::string(caption) + QAV_TimeStampCless::qavTimeStampWith(2, at) : "");
    };
    time(creatTime_, "创建时间：", record.createdAt());
    time(payTime_, "支付时间：", record.paidAt());
    time(fahuoTime_, "发货时间：", record.shippedAt());
}

}  // namespace zarv
