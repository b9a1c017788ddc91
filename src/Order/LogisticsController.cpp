#include "Order/LogisticsController.h"

#include <algorithm>

#include "Core/Address.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PassThroughTap.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

void logisticsCaption(ui::View& content, double y, const char* text) {
    kitLabel(content, {.frame = {15, y, 75, 20}, .size = 14, .color = Palette::secondary, .text = text});
}

}  // namespace

bool LogisticsController::isTrackingNumber(const std::string& text) {
    return text.size() >= kMinNumberLength && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void LogisticsController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar(titleStr_, ui::Color::white());
    content_ = std::make_shared<ui::View>(ui::Rect{0, kTop, view()->bounds().width(), kContentHeight});
    content_->setBackgroundColor(ui::Color::white());
    view()->insertSubview(content_, 0);
    buildReturnAddressRows();
    buildExpressRows();

    auto apply = fnd::bindWeak(this, [](LogisticsController& self, int64_t, const std::string&, const fnd::Value& data) {
        self.infoArrived(data);
    });
    QAVNetworkUtil::sharedInstance()->tuihuanhuoWithOrderid(orderidNum_, apply, nullptr);

    addPassThroughTap(*view(), fnd::bindWeak(this, &LogisticsController::tap));
    lift_.emplace(content_, kTop, kContentHeight);
}

// The address the goods go back to, its consignee and phone, filled by the server's answer.
void LogisticsController::buildReturnAddressRows() {
    const double W = content_->bounds().width();
    auto value = [&](double y, double height, const char* id) {
        return kitLabel(*content_, {.frame = {90, y, W - 105, height}, .size = 14, .color = Palette::body, .lines = 0, .id = id});
    };
    logisticsCaption(*content_, 15, "退货地址");
    addressText_ = value(15, 40, "addressText");
    logisticsCaption(*content_, 60, "收货人");
    consigneeText_ = value(60, 20, "consigneeText");
    logisticsCaption(*content_, 90, "联系电话");
    phoneText_ = value(90, 20, "phoneText");
    kitView(*content_, {.frame = {0, 122, W, 10}, .background = Palette::pageBackground});
}

// The express company's picker, the tracking number and the submit button.
void LogisticsController::buildExpressRows() {
    const double W = content_->bounds().width();
    logisticsCaption(*content_, 150, "快递公司");
    expressBtn_ = kitButton(*content_, {.frame = {90, 144, W - 105, 32}, .title = "请选择快递公司", .titleColor = Palette::body,
                                        .size = 14, .borderWidth = 1, .borderColor = Palette::ink,
                                        .action = fnd::bindWeak(this, &LogisticsController::choseEx), .id = "expressBtn"});
    logisticsCaption(*content_, 196, "快递单号");
    expressnoTextField_ = std::make_shared<ui::TextField>(ui::Rect{90, 190, W - 105, 32});
    expressnoTextField_->setAccessibilityIdentifier("expressnoTextField");
    expressnoTextField_->setFont(ui::Font::systemFont(14));
    expressnoTextField_->setPlaceholder("请输入快递单号");
    expressnoTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    expressnoTextField_->setBorderStyle(ui::TextBorderStyle::Line);
    expressnoTextField_->setDelegate(fnd::weakSelfAs<ui::TextFieldDelegate>(this));
    content_->addSubview(expressnoTextField_);
    submitBtn_ = kitButton(*content_, {.frame = {15, 240, W - 30, 40}, .title = "提交", .titleColor = ui::Color::white(),
                                       .background = Palette::alert, .cornerRadius = 2,
                                       .action = fnd::bindWeak(this, &LogisticsController::submitBtnClick), .id = "submitBtn"});
}

void LogisticsController::infoArrived(const fnd::Value& data) {
    // The reply is the shop's return address, with the couriers to choose from.
    const Address returnAddress(data);
    addressText_->setText(returnAddress.address());
    consigneeText_->setText(returnAddress.name());
    phoneText_->setText(returnAddress.mobile());
    nameArray_ = arrayForKey(data, "express");
}

double LogisticsController::viewTop() const { return content_ ? content_->frame().y() : kTop; }

void LogisticsController::tap() { expressnoTextField_->resignFirstResponder(); }

void LogisticsController::choseEx() {
    expressnoTextField_->resignFirstResponder();
    auto picker = QAVPickerView::initWithFrame(
        view()->bounds(), "", nameArray_, "name",
        fnd::bindWeak(this, [](LogisticsController& self, const std::string&, const fnd::Value& courier) {
            self.expressBtn_->setTitle(stringValueForKey(courier, "name"), ui::Normal);
            self.expressid_ = longlongForKey(courier, "id");
        }));
    view()->addSubview(picker);
    picker->selfShowView();
}

void LogisticsController::setSending(bool sending) {
    sending_ = sending;
    submitBtn_->setEnabled(!sending);
}

void LogisticsController::submitBtnClick() {
    if (sending_) return;
    expressnoTextField_->resignFirstResponder();
    if (expressid_ == 0) return showProgressViewWithText(kNoCourier, kProgressError);
    const std::string number = expressnoTextField_->text();
    if (!isTrackingNumber(number)) return showProgressViewWithText(kBadNumber, kProgressError);
    setSending(true);
    QAVNetworkUtil::sharedInstance()->logisticsWithOrderid(
        orderidNum_, number, expressid_, productid_, skuid_,
        fnd::bindWeak(this, [](LogisticsController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText(kSent, kProgressSuccess);
            postSafeNotification(fnd::NotificationCenter::defaultCenter(), kShuaxinjiemian);
            if (self.sentBlock_) self.sentBlock_();
            self.removeProgressViewForAfterDelay(kPopDelay, fnd::bindWeak(&self, [](LogisticsController& me) {
                                                     if (auto nav = me.navigationController()) nav->popViewController(true);
                                                 }));
        }),
        fnd::bindWeak(this, [](LogisticsController& self, int64_t, const std::string&, const fnd::Value&) { self.setSending(false); }));
}

}  // namespace zarv
