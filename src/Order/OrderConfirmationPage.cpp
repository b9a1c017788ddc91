#include "Order/OrderConfirmationPage.h"

#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Order/CashierViewController.h"
#include "Order/OrderFormStyle.h"
#include "Core/CheckoutReply.h"
#include "Core/QAVPayCommodityModel.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Order/SelectAddressViewController.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kAddressTop = 36;  // top offset of the address text in its box

}  // namespace

std::string OrderConfirmationPage::receiverText(const Address& address) { return "收货人: " + address.name(); }

std::string OrderConfirmationPage::addressText(const Address& address) {
    return "收货地址: " + address.address();
}

void OrderConfirmationPage::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("确认订单");
}

// The address.

void OrderConfirmationPage::buildAddressLabels(const std::shared_ptr<ui::View>& box, double emptyHeight, double bottomRoom) {
    const double W = box->bounds().width();
    addressEmptyHeight_ = emptyHeight;
    addressBottomRoom_ = bottomRoom;
    box->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](OrderConfirmationPage& self, ui::GestureRecognizer&) { self.gotoSelectAddressVC(); })));
    notAddressLab_ = kitLabel(*box, {.frame = {15, 0, W - 45, emptyHeight}, .size = 15, .color = Palette::secondary,
                                     .text = "请添加收货地址", .id = "notAddressLab"});
    receiptName_ = kitLabel(*box, {.frame = {15, 12, W / 2 - 15, 18}, .size = 15, .color = Palette::body, .id = "receiptName"});
    receiptMobile_ = kitLabel(*box, {.frame = {W / 2, 12, W / 2 - 30, 18}, .size = 15, .color = Palette::body,
                                     .alignment = ui::TextAlignment::Right, .id = "receiptMobile"});
    receiptAddress_ = kitLabel(*box, {.frame = {15, kAddressTop, W - 45, 0}, .size = 13, .color = Palette::muted, .lines = 0});
}

double OrderConfirmationPage::updateAddressLabels() {
    const bool has = addressMessageDic_.isDictionary();
    notAddressLab_->setHidden(has);
    receiptName_->setHidden(!has);
    receiptMobile_->setHidden(!has);
    receiptAddress_->setHidden(!has);
    if (!has) return addressEmptyHeight_;
    receiptName_->setText(receiverText(Address(addressMessageDic_)));
    receiptMobile_->setText(Address(addressMessageDic_).mobile());
    const std::string text = addressText(Address(addressMessageDic_));
    receiptAddress_->setText(text);
    ui::Rect f = receiptAddress_->frame();
    const double textHeight = sizeWithFontByWidth(text, receiptAddress_->font(), f.width()).height;
    receiptAddress_->setFrame({f.x(), kAddressTop, f.width(), textHeight});
    return textHeight + kAddressTop + addressBottomRoom_;
}

void OrderConfirmationPage::addressesArrived(const fnd::Value& data) {
    const fnd::Value to = CheckoutReply(data).addresses();
    addressArray_ = to.isArray() ? to.mutableCopy() : fnd::Value::array();
    addressMessageDic_ = safeObjectAtIndex(addressArray_, 0);
    addressCount_ = 0;
    addressChanged();
}

void OrderConfirmationPage::gotoSelectAddressVC() {
    auto choice = std::make_shared<SelectAddressViewController>();
    choice->setSelectCount(addressCount_);
    choice->setupAddress(addressArray_, fnd::bindWeak(this, [](OrderConfirmationPage& self, const fnd::Value& address, int64_t index) {
                             self.addressMessageDic_ = address;
                             self.addressCount_ = index;
                             self.addressChanged();
                         }));
    push(choice);
}

void OrderConfirmationPage::receivingAddressNSNotification(const fnd::Notification& notification) {
    const fnd::Value& info = notification.userInfo;
    const fnd::Value added = safeObjectForKey(info, "add");
    if (added.isDictionary()) {
        addressArray_.append(added);
        return;
    }
    const fnd::Value removed = safeObjectForKey(info, "sub");
    if (removed.isNumber()) {
        const int64_t index = removed.intValue();
        if (index >= 0 && index < static_cast<int64_t>(addressArray_.size())) addressArray_.removeAt(static_cast<size_t>(index));
    }
}

// The bottom bar and the order.

void OrderConfirmationPage::buildBottomBar() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    auto bottom = kitView(*view(), {.frame = {0, H - kBottomBarHeight, W, kBottomBarHeight}, .background = ui::Color::white()});
    totalPriceLab_ = kitLabel(*bottom, {.frame = {15, 0, W - 140, kBottomBarHeight}, .size = 16, .color = Palette::brand,
                                        .id = "totalPriceLab"});
    nextBtn_ = kitButton(*bottom, {.frame = {W - 115, 0, 115, kBottomBarHeight}, .title = "提交订单",
                                   .titleColor = ui::Color::white(), .size = 16, .background = Palette::brand,
                                   .action = fnd::bindWeak(this, &OrderConfirmationPage::gotoCashierVC), .id = "nextBtn"});
}

bool OrderConfirmationPage::canOrder() {
    if (ordering_) return false;
    if (!addressMessageDic_.isDictionary()) {
        showProgressViewWithText("未填写收货地址");
        return false;
    }
    return true;
}

void OrderConfirmationPage::orderSent() {
    ordering_ = true;
    nextBtn_->setEnabled(false);
}

void OrderConfirmationPage::orderAnswered() {
    ordering_ = false;
    nextBtn_->setEnabled(true);
    removeProgressView();
}

void OrderConfirmationPage::openCashier(const Order& order, const std::string& productName, int64_t processType,
                                        uint64_t fromType) {
    auto cashier = std::make_shared<CashierViewController>();
    const auto& request = cashier->commodityModel();
    request->setOrderId(order.orderId());
    request->setOrderNO(order.orderNo());
    request->setProductName(productName);
    request->setProductDescription(productName);
    request->setPrice(order.totalFee());
    request->setFromType(fromType);
    request->setPayProcessType(processType);
    push(cashier);
}

}  // namespace zarv
