#include "Order/DanhaoCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

DanhaoCell::DanhaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto make = [&](double y) {
        auto l = std::make_shared<ui::Label>(ui::Rect{15, y, W - 30, 18});
        l->setFont(ui::Font::systemFont(13));
        l->setTextColor(ui::Color::hex(0x666666));
        contentView()->addSubview(l);
        return l;
    };
    dingdanNum_ = make(18);
    dingdanNum_->setAccessibilityIdentifier("dingdanNum");
    creatTime_ = make(42);
    payTime_ = make(66);
    payTime_->setAccessibilityIdentifier("payTime");
    fahuoTime_ = make(90);
}

void DanhaoCell::setDanhaoCellWithDict(const OrderedItem& record) {
    dingdanNum_->setText(record.hasOrderId() ? "订单编号：" + std::to_string(record.orderId()) : "");
    auto time = [&](const std::shared_ptr<ui::Label>& label, const char* caption, int64_t at) {
        label->setText(at > 0 ? std::string(caption) + QAV_TimeStampCless::qavTimeStampWith(2, at) : "");
    };
    time(creatTime_, "创建时间：", record.createdAt());
    time(payTime_, "支付时间：", record.paidAt());
    time(fahuoTime_, "发货时间：", record.shippedAt());
}

}  // namespace zarv
