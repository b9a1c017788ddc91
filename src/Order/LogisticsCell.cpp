/*
 * Lays out three bands, for the shipping state, the courier details and the receiver, and fills
 * them from an order record. `create` runs `buildViews`, while a constructor alone leaves the
 * labels null, so a cell has to be built before it is filled. Each fill writes all the labels, so
 * nothing from an earlier record stays in a reused cell. A touch on the middle band runs
 * `wuliuViewTapped`, which passes the cell to the stored callback.
 */
#include "Order/LogisticsCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<LogisticsCell> LogisticsCell::create() {
    return makeLaidOutCell(kHeight, &LogisticsCell::buildViews);
}

LogisticsCell::LogisticsCell() : LogisticsCell(kReuseIdentifier) {}

// Lets a derived class use a reuse identifier of its own.
LogisticsCell::LogisticsCell(const char* reuseIdentifier) : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier) {}

// The bands take y 0 to 80, 80 to 150 and 160 to 240, where the last ends at `kHeight`; the 10
// between the last two shows the cell behind. Change a band and `kHeight` together.
void LogisticsCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();

    auto state = kitView(*content, {.frame = {0, 0, W, 80}, .background = Palette::brand});
    fahuozhuangtai_ = kitLabel(*state, {.frame = {15, 18, W - 30, 22}, .size = 17, .color = ui::Color::white(),
                                        .id = "order.shippingState"});
    daojishi_ = kitLabel(*state, {.frame = {15, 44, W - 30, 18}, .size = 13, .color = ui::Color::white()});

    wuliuView_ = kitView(*content, {.frame = {0, 80, W, 70}, .background = ui::Color::white(), .id = "tracking.box"});
    // A width of W - 45 ends the text at W - 30, 5 short of the arrow at W - 25.
    wuliuxinxi_ = kitLabel(*wuliuView_, {.frame = {15, 14, W - 45, 20}, .size = 14, .color = Palette::body});
    timexinxi_ = kitLabel(*wuliuView_, {.frame = {15, 40, W - 45, 16}, .size = 12, .color = Palette::secondary});
    kitLabel(*wuliuView_, {.frame = {W - 25, 0, 15, 70}, .size = 16, .color = Palette::secondary, .text = "›"});

    auto receiver = kitView(*content, {.frame = {0, 160, W, 80}, .background = ui::Color::white()});
    // Name and phone share the line by halves: at 320 wide the name has x 15 to 160 and the phone
    // 160 to 305.
    shouhuoren_ = kitLabel(*receiver, {.frame = {15, 12, W / 2 - 15, 20}, .size = 15, .color = Palette::body});
    lianxiNum_ = kitLabel(*receiver, {.frame = {W / 2, 12, W / 2 - 15, 20}, .size = 15, .color = Palette::body,
                                      .alignment = ui::TextAlignment::Right});
    adress_ = kitLabel(*receiver, {.frame = {15, 38, W - 30, 34}, .size = 13, .color = Palette::muted, .lines = 2});

    // The recogniser belongs to a view the cell owns, hence the weak hold. The call is virtual, so
    // a derived class can take over the touch.
    wuliuView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](LogisticsCell& self, ui::GestureRecognizer&) { self.wuliuViewTapped(); })));
}

void LogisticsCell::setLogisticsCellWithDict(const OrderedItem& record) {
    std::string state;
    // A missing or unlisted status leaves the state text empty.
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
    // With both parts missing the line is blank, without the separating space.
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
