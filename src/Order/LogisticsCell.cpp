#include "Order/LogisticsCell.h"

#include "Category/PlainLabel.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<LogisticsCell> LogisticsCell::create() {
    auto cell = std::make_shared<LogisticsCell>();
    cell->watchLogisticsArea();
    return cell;
}

void LogisticsCell::watchLogisticsArea() {
    wuliuView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](LogisticsCell& self, ui::GestureRecognizer&) { self.wuliuViewTapped(); })));
}

LogisticsCell::LogisticsCell() : LogisticsCell(kReuseIdentifier) {}

LogisticsCell::LogisticsCell(const char* reuseIdentifier) : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();
    const ui::Color dark = ui::Color::hex(0x333333), grey = ui::Color::hex(0x999999);

    auto state = std::make_shared<ui::View>(ui::Rect{0, 0, W, 80});
    state->setBackgroundColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    content->addSubview(state);
    fahuozhuangtai_ = plainLabelIn(state, {15, 18, W - 30, 22}, 17, ui::Color::white());
    fahuozhuangtai_->setAccessibilityIdentifier("fahuozhuangtai");
    daojishi_ = plainLabelIn(state, {15, 44, W - 30, 18}, 13, ui::Color::white());

    wuliuView_ = std::make_shared<ui::View>(ui::Rect{0, 80, W, 70});
    wuliuView_->setAccessibilityIdentifier("wuliuView");
    wuliuView_->setBackgroundColor(ui::Color::white());
    content->addSubview(wuliuView_);
    wuliuxinxi_ = plainLabelIn(wuliuView_, {15, 14, W - 45, 20}, 14, dark);
    timexinxi_ = plainLabelIn(wuliuView_, {15, 40, W - 45, 16}, 12, grey);
    plainLabelIn(wuliuView_, {W - 25, 0, 15, 70}, 16, grey)->setText("›");

    auto receiver = std::make_shared<ui::View>(ui::Rect{0, 160, W, 80});
    receiver->setBackgroundColor(ui::Color::white());
    content->addSubview(receiver);
    shouhuoren_ = plainLabelIn(receiver, {15, 12, W / 2 - 15, 20}, 15, dark);
    lianxiNum_ = plainLabelIn(receiver, {W / 2, 12, W / 2 - 15, 20}, 15, dark);
    lianxiNum_->setTextAlignment(ui::TextAlignment::Right);
    adress_ = plainLabelIn(receiver, {15, 38, W - 30, 34}, 13, ui::Color::hex(0x666666));
    adress_->setNumberOfLines(2);
}

void LogisticsCell::setLogisticsCellWithDict(const OrderedItem& record) {
    std::string state;
    if (record.hasStatus()) {
        switch (record.status()) {
            case OrderStatus::NotPaid: state = "等待买家付款"; break;
            case OrderStatus::Paid: state = "等待卖家发货"; break;
            case OrderStatus::Shipped: state = "卖家已发货"; break;
            case OrderStatus::Completed: state = "交易成功"; break;
            default: break;
        }
    }
    fahuozhuangtai_->setText(state);
    daojishi_->setText("");
    const std::string courier = record.expressName(), number = record.expressNo();
    wuliuxinxi_->setText(courier.empty() && number.empty() ? "" : courier + " " + number);
    const int64_t up = record.shippedAt();
    timexinxi_->setText(up > 0 ? QAV_TimeStampCless::qavTimeStampWith(2, up) : "");
    const std::string name = record.receiverName();
    shouhuoren_->setText(name.empty() ? "" : "收货人：" + name);
    lianxiNum_->setText(record.receiverMobile());
    const std::string place = record.receiverAddress();
    adress_->setText(place.empty() ? "" : "收货地址：" + place);
}

void LogisticsCell::wuliuViewTapped() {
    if (wuLiuView_) wuLiuView_(*this);
}

}  // namespace zarv
