#include "Order/OrderClassCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Order/MyOrderFatherController.h"
#include "Core/QAVPayCommodityModel.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

constexpr double kButtonY = 9;
constexpr double kOrderClassCellButtonHeight = 30;
constexpr double kRightMargin = 15;

}  // namespace

std::shared_ptr<OrderClassCell> OrderClassCell::create() {
    auto cell = makeLaidOutCell(kHeight, &OrderClassCell::buildViews);
    cell->payClassBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](OrderClassCell& self, ui::Control&) {
                                      self.payClassBtnClick();
                                  }));
    cell->afterSalesBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](OrderClassCell& self, ui::Control&) {
                                        self.afterSalesBtnClick();
                                    }));
    return cell;
}

OrderClassCell::OrderClassCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void OrderClassCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    moneyLabel_ = kitLabel(*contentView(), {.frame = {15, 0, W - 200, kHeight}, .size = 14, .color = Palette::body,
                                            .id = "order.amount"});

    payClassBtn_ = kitButton(*contentView(), {.frame = {W - kRightMargin - 90, kButtonY, 90, kOrderClassCellButtonHeight},
                                              .titleColor = ui::Color::white(), .size = 14, .cornerRadius = 1, .clips = true,
                                              .plain = true, .id = "order.primaryAction"});

    afterSalesBtn_ = kitButton(*contentView(), {.frame = {W - 95 - 70, kButtonY, 70, kOrderClassCellButtonHeight},
                                                .title = "申请售后", .titleColor = Palette::brand, .size = 14, .cornerRadius = 1,
                                                .clips = true, .borderWidth = 1, .borderColor = Palette::brand,
                                                .id = "order.afterSales"});
    afterSalesBtn_->setHidden(true);
}

void OrderClassCell::setPayButton(const std::string& title, const ui::Color& color, double width) {
    const double W = bounds().width();
    payClassBtn_->setTitle(title);
    payClassBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(color));
    payClassBtn_->setFrame({W - kRightMargin - width, kButtonY, width, kOrderClassCellButtonHeight});
    payClassBtn_->setHidden(false);
}

void OrderClassCell::setAfterButton(double width, double right) {
    const double W = bounds().width();
    afterSalesBtn_->setFrame({W - right - width, kButtonY, width, kOrderClassCellButtonHeight});
    afterSalesBtn_->setHidden(false);
}

void OrderClassCell::setupOrderClassCellWithDict(const Order& order, OrderStatus classNum, std::shared_ptr<AppEnvironment> environment) {
    environment_ = std::move(environment);
    messageDic_ = order;
    orderId_ = std::to_string(order.orderId());
    orderNo_ = order.orderNo();
    const std::string amount = QAVPayCommodityModel::yuanText(order.totalFee()) + "元";
    const ui::Color red = Palette::brand;
    // An order before completion: its amount and one button, no after-sales.
    auto payOnly = [&](const char* caption, const char* title, ui::Color color) {
        moneyLabel_->setText(caption + amount);
        setPayButton(title, color, 90);
        afterSalesBtn_->setHidden(true);
    };
    switch (classNum) {
        case OrderStatus::NotPaid: payOnly("应付款：", "去支付", red); break;
        case OrderStatus::Paid: payOnly("实付款：", "待发货", Palette::divider); break;
        case OrderStatus::Shipped: payOnly("实付款：", "确认收货", red); break;
        case OrderStatus::Completed:
            moneyLabel_->setText("实付款：" + amount);
            if (!order.appraised()) {
                setPayButton("去评价", red, 70);
                setAfterButton(70, 95);
            } else {
                payClassBtn_->setHidden(true);
                setAfterButton(90, 15);
            }
            break;
        default:
            // A status this version does not know: no amount and no action, rather than what an
            // earlier order of the reused row showed.
            moneyLabel_->setText("");
            payClassBtn_->setHidden(true);
            afterSalesBtn_->setHidden(true);
            break;
    }
}

void OrderClassCell::payClassBtnClick() {
    const std::string title = payClassBtn_->titleForState(ui::Normal);
    if (title == "去支付") {
        postOrderJump(*environment_, "quzhifu", {{"message", messageDic_.paymentFields()}});
    } else if (title == "待发货") {
        return;
    } else if (title == "确认收货") {
        if (signBtnClickBlock_) signBtnClickBlock_(orderId_);
    } else {
        postOrderJump(*environment_, "ProductEvationController", {{"array", messageDic_.products().value()}, {"orderId", orderId_}});
    }
}

void OrderClassCell::afterSalesBtnClick() {
    postOrderJump(*environment_, "qushouhou", {{"message", messageDic_.value()}, {"orderId", orderId_}});
}

}  // namespace zarv
