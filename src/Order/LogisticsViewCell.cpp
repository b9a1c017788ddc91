/*
 * Builds a fixed-height order row with courier, tracking number and shipping time, and turns a tap
 * on its button into a posting for the order pager. The button is wired once, in create, while
 * setupLogisticsViewCellWithDict refills the texts and stores the tracking text and the
 * environment. A tap reads both of these, so the row must be filled before its button is used.
 */
#include "Order/LogisticsViewCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

std::shared_ptr<LogisticsViewCell> LogisticsViewCell::create() {
    auto cell = makeLaidOutCell(kHeight, &LogisticsViewCell::buildViews);
    // Bound weakly because the cell owns the button and the button holds the action; a strong
    // reference would keep the cell alive through itself.
    cell->lookLogistBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](LogisticsViewCell& self, ui::Control&) {
                                        self.lookLogistBtnClick();
                                    }));
    return cell;
}

LogisticsViewCell::LogisticsViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void LogisticsViewCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    logistName_ = kitLabel(*contentView(), {.frame = {15, 8, 100, 20}, .size = 14, .color = Palette::body, .id = "tracking.courier"});
    // The width leaves the button its place: with W = 375 the number runs from 115 to 270 and the
    // button starts at 280.
    logistNum_ = kitLabel(*contentView(), {.frame = {115, 8, W - 220, 20}, .size = 13, .color = Palette::muted,
                                           .id = "tracking.number"});
    logistTime_ = kitLabel(*contentView(), {.frame = {15, 30, W - 120, 18}, .size = 12, .color = Palette::secondary});
    lookLogistBtn_ = kitButton(*contentView(), {.frame = {W - 95, 14, 80, 30}, .title = "查看物流", .titleColor = Palette::body,
                                                .size = 13, .borderWidth = 0.5, .borderColor = Palette::secondary, .plain = true,
                                                .id = "order.tracking"});
    kitView(*contentView(), {.frame = {15, kHeight - 0.5, W - 15, 0.5}, .background = ui::Color::hex(0xe6e6e6)});
}

void LogisticsViewCell::setupLogisticsViewCellWithDict(const Order& order, std::shared_ptr<AppEnvironment> environment) {
    environment_ = std::move(environment);
    logisMessage_ = order.expressMove();
    logistName_->setText(order.expressName());
    logistNum_->setText(order.expressNo());
    logistTime_->setText(QAV_TimeStampCless::qavTimeStampWith(2, order.shippedAt()));
}

void LogisticsViewCell::lookLogistBtnClick() {
    postOrderJump(*environment_, "chakanwuliu", {{"logisMessage", logisMessage_}});
}

}  // namespace zarv
