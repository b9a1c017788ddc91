#include "Order/LogisticsViewCell.h"

#include "Category/ButtonRemoveHighlightEffect.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<LogisticsViewCell> LogisticsViewCell::create() {
    auto cell = std::make_shared<LogisticsViewCell>();
    cell->lookLogistBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](LogisticsViewCell& self, ui::Control&) {
                                        self.lookLogistBtnClick();
                                    }));
    return cell;
}

LogisticsViewCell::LogisticsViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto label = [this](ui::Rect frame, double size, ui::Color color) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setFont(ui::Font::systemFont(size));
        l->setTextColor(color);
        contentView()->addSubview(l);
        return l;
    };
    logistName_ = label({15, 8, 100, 20}, 14, ui::Color::hex(0x333333));
    logistName_->setAccessibilityIdentifier("logistName");
    logistNum_ = label({115, 8, W - 220, 20}, 13, ui::Color::hex(0x666666));
    logistNum_->setAccessibilityIdentifier("logistNum");
    logistTime_ = label({15, 30, W - 120, 18}, 12, ui::Color::hex(0x999999));
    lookLogistBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    lookLogistBtn_->setAccessibilityIdentifier("lookLogistBtn");
    lookLogistBtn_->setFrame({W - 95, 14, 80, 30});
    lookLogistBtn_->setTitle("查看物流");
    lookLogistBtn_->setTitleColor(ui::Color::hex(0x333333));
    lookLogistBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    lookLogistBtn_->setBorderWidth(0.5);
    lookLogistBtn_->setBorderColor(ui::Color::hex(0x999999));
    setRemoveHighlightEffect(*lookLogistBtn_, true);
    contentView()->addSubview(lookLogistBtn_);
    auto line = std::make_shared<ui::View>(ui::Rect{15, kHeight - 0.5, W - 15, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xe6e6e6));
    contentView()->addSubview(line);
}

void LogisticsViewCell::setupLogisticsViewCellWithDict(const Order& order) {
    logisMessage_ = order.expressMove();
    logistName_->setText(order.expressName());
    logistNum_->setText(order.expressNo());
    logistTime_->setText(QAV_TimeStampCless::qavTimeStampWith(2, order.shippedAt()));
}

void LogisticsViewCell::lookLogistBtnClick() {
    postSafeNotification(fnd::NotificationCenter::defaultCenter(), kTiaozhuantongzhi,
                         fnd::Value::dict({{"name", "chakanwuliu"}, {"logisMessage", logisMessage_}}));
}

}  // namespace zarv
