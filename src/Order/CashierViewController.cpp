/*
 * Shows the payment channels for one order, starts the payment and leaves for the order pager
 * afterwards. The payment record travels through the whole page: forOrder fills it, viewDidLoad
 * reads its price once for the total, and goPay adds the channel and hands it to the payment flow.
 * Success comes back through paid, which locks the button, reports the purchase and schedules
 * openOrders. The record must therefore be filled before the view loads, because a later change
 * does not reach the total label.
 */
#include "Order/CashierViewController.h"

#include "Category/ColorHex.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/AppEnvironment.h"
#include "Core/Routes.h"
#include "Order/MyOrderFatherController.h"
#include "Core/Order.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/QAVPayOderUtil.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PopToNearest.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

struct ChannelRow {
    const char* title;
    const char* detail;
    ui::Color mark;
};

// The order is the channel numbering: channel n uses kRows[n - 1], so moving an entry changes
// which channel number its tap selects.
const ChannelRow kRows[3] = {
    {"支付宝", "推荐已安装支付宝客户端的用户使用", rgb(0, 160, 233)},
    {"微信支付", "推荐已安装微信的用户使用", rgb(26, 173, 25)},
    {"银行卡支付", "暂未开通", Palette::secondary},
};

}  // namespace

std::string CashierViewController::totalText(int64_t fen) {
    return "总计: " + QAVPayCommodityModel::yuanText(fen) + " 元";
}

// The amount comes from the order's own totalFee, in fen, not from a price the opener worked out.
// The product name serves as the description too.
std::shared_ptr<CashierViewController> CashierViewController::forOrder(const Order& order, const std::string& productName,
                                                                     int64_t processType, uint64_t fromType) {
    auto cashier = std::make_shared<CashierViewController>();
    const auto& request = cashier->commodityModel();
    request->setOrderId(order.orderId());
    request->setOrderNO(order.orderNo());
    request->setProductName(productName);
    request->setProductDescription(productName);
    request->setPrice(order.totalFee());
    request->setFromType(fromType);
    request->setPayProcessType(processType);
    return cashier;
}

// Returns a reference to the member, so a caller that keeps it sees the new model after
// setCommodityModel. The lazy creation lets forOrder and viewDidLoad use the result without a null
// check.
const std::shared_ptr<QAVPayCommodityModel>& CashierViewController::commodityModel() {
    if (!commodityModel_) commodityModel_ = std::make_shared<QAVPayCommodityModel>();
    return commodityModel_;
}

void CashierViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("收银台", ui::Color::white());
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width(), H = bounds.height();
    kitLabel(*view(), {.frame = {15, 74, W - 30, 20}, .size = 13, .color = Palette::secondary, .text = "选择支付方式"});
    // Rows are stacked from y = 100 in steps of kRowHeight: channels 1, 2 and 3 land at 100, 160
    // and 220.
    for (int64_t channel = 1; channel <= 3; ++channel) addChannelRow(channel, 100 + (channel - 1) * kRowHeight);
    // Must follow the loop above: addChannelRow fills selectIVs_, and a check view that is not
    // there yet would be skipped and stay without an image.
    selectPaymentNSInteger(1);

    payLab_ = kitLabel(*view(), {.frame = {15, H - 50, W - 140, 50}, .size = 16, .color = Palette::brand,
                                 .text = totalText(commodityModel()->price()), .id = "pay.total"});
    payBtn_ = kitButton(*view(), {.frame = {W - 120, H - 50, 120, 50}, .title = "立即支付", .titleColor = ui::Color::white(),
                                  .size = 16, .background = Palette::brand,
                                  .action = fnd::bindWeak(this, &CashierViewController::goPay), .id = "pay.submit"});
    // Half a point high and ending exactly at the top of the 50-point foot, it divides the total
    // and the button from the page above.
    kitView(*view(), {.frame = {0, H - 50.5, W, 0.5}, .background = Palette::divider});
}

// The row of one payment channel (1…3) at y: its mark, name, note and check.
void CashierViewController::addChannelRow(int64_t channel, double y) {
    const double W = view()->bounds().width();
    const ChannelRow& row = kRows[channel - 1];
    // One point wider than the page on each side, so the left and right borders fall outside it
    // and just the top and bottom lines show.
    auto box = kitView(*view(), {.frame = {-1, y, W + 2, kRowHeight}, .background = ui::Color::white(), .borderWidth = 0.5,
                                 .borderColor = Palette::divider});
    box->setTag(channel);
    // The channel is captured by value for this row, so the tap needs no look at the view's tag.
    box->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [channel](CashierViewController& self, ui::GestureRecognizer&) {
            self.selectPaymentUITapGestureRecognizer(channel);
        })));
    // The first three bytes of the title are one Chinese character in UTF-8, for example 支 from
    // 支付宝. A title starting with ASCII would give three letters instead.
    auto icon = kitLabel(*box, {.frame = {16, 14, 32, 32}, .size = 15, .weight = FontWeight::Bold, .color = ui::Color::white(),
                                .alignment = ui::TextAlignment::Center, .text = std::string(row.title).substr(0, 3),
                                .background = row.mark});
    icon->setCornerRadius(6);
    icon->setClipsToBounds(true);
    kitLabel(*box, {.frame = {60, 12, W - 120, 18}, .size = 15, .color = Palette::body, .text = row.title});
    kitLabel(*box, {.frame = {60, 33, W - 120, 14}, .size = 12, .color = Palette::secondary, .text = row.detail});
    auto check = kitImageView(*box, {.frame = {W - 40, 19, 22, 22}});
    // Channels count from 1 and the arrays from 0; selectPaymentNSInteger relies on the same
    // shift.
    payViews_[static_cast<size_t>(channel - 1)] = box;
    selectIVs_[static_cast<size_t>(channel - 1)] = check;
}

void CashierViewController::selectPaymentNSInteger(int64_t channel) {
    selectPayment_ = channel;
    // The value is already stored at this point, so goPay would send it even though the check
    // marks stay where they were.
    if (channel < 1 || channel > 3) return;
    // Sets all three images on each call, so the previously checked row is cleared without
    // remembering which one it was.
    for (int64_t c = 1; c <= 3; ++c)
        if (auto& check = selectIVs_[static_cast<size_t>(c - 1)])
            check->setImage(ui::Image::named(c == channel ? "收银台_勾选选中" : "收银台_勾选"));
}

void CashierViewController::goPay() {
    auto record = commodityModel();
    // The channel is written at the moment of paying, so the record carries the last row tapped. A
    // retry after a failure reuses the same record with the channel chosen by then.
    record->setChannel(selectPayment_);
    env().payment()->qavPayOderBuy(
        record,
        fnd::bindWeak(this, [](CashierViewController& self, const std::shared_ptr<QAVPayCommodityModel>& paid, const fnd::Value&) {
            self.paid(paid);
        }),
        // The flow's overlay has shown the failure; the user stays here and may pay again.
        nullptr);
}

// Reached from goPay's success callback. A null record skips the analytics alone; the button is
// still locked and the order pager still opens.
void CashierViewController::paid(const std::shared_ptr<QAVPayCommodityModel>& record) {
    // The order is paid: the button no longer offers to pay it (the page stays below the order
    // pager, and a second payment of the same order must not start from here).
    payBtn_->setTitle(kPaidTitle, ui::Normal);
    payBtn_->setBackgroundColor(Palette::secondary);
    payBtn_->setEnabled(false);
    if (record) {
        VOZedorAnalytics::selfBuySelectEvent(record->channel(), record->productName(), record->fromType(),
                                             record->orderId(), record->price());
    }
    // Leaves the paid title on screen for kOpenOrdersDelaySeconds before the pager covers it. The
    // constant is a double in seconds, so it is cast to the timer's own duration type.
    after(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kOpenOrdersDelaySeconds)),
          &CashierViewController::openOrders);
}

void CashierViewController::openOrders() {
    auto orders = std::make_shared<MyOrderFatherController>();
    orders->setIsAloneShow(true);
    push(orders);
}

void CashierViewController::backVC() {
    // The predicate names the pages where shopping can go on, so pages between them and the
    // cashier are skipped on the way back.
    popToNearest(*this, [](const std::shared_ptr<ui::ViewController>& page) {
        using Kind = Routes::PageKind;
        return Routes::isPage(page, Kind::Cart) || Routes::isPage(page, Kind::GoodsDetail) || Routes::isPage(page, Kind::Post);
    });
}

}  // namespace zarv
