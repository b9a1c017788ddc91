/*
 * Collects a courier and a tracking number for goods being sent back, and sends them with the
 * order, product and sku ids. `viewDidLoad` builds the form, then asks for the return address; the
 * answer fills the address labels and supplies the couriers that `choseEx` offers.
 * `submitBtnClick` checks both entries, marks the form as sending and makes the request. Success
 * arranges the return to the previous page and calls `sentBlock_`; failure frees the form for
 * another try. The title and `orderidNum_` have to be set before the view loads, as both are read
 * there.
 */
#include "Order/LogisticsController.h"

#include <algorithm>

#include "Core/Address.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr double kCaptionWidth = 75;

}  // namespace

bool LogisticsController::isTrackingNumber(const std::string& text) {
    // `all_of` is true for an empty text, so only the length test can refuse one. The length
    // counts bytes, and only ASCII digits pass: a space, a letter or a full-width digit refuses
    // the whole text.
    return text.size() >= kMinNumberLength && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void LogisticsController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar(titleStr_, ui::Color::white());
    // The rows are put into the form's content, so the form is built first; the rows come before
    // the request, because `showReturnInfo` writes to their labels.
    form_.build(*view(), fnd::bindWeak(this, &LogisticsController::tap));
    buildReturnAddressRows();
    buildExpressRows();

    // Without the return address there is nowhere to send the goods: the page says why.
    load_.attach(*this, {.show = fnd::bindWeak(this, &LogisticsController::showReturnInfo)});
    // `replies` is given `fromReply` to turn the answer into the `ReturnInfo` that
    // `showReturnInfo` takes; the failure handler comes from the same call.
    auto call = load_.start();
    env().network()->tuihuanhuoWithOrderid(orderidNum_, call.replies(&ReturnInfo::fromReply), call.failure());
}

// The address the goods go back to, its consignee and phone, filled by the server's answer.
void LogisticsController::buildReturnAddressRows() {
    auto& content = *form_.content();
    const double W = content.bounds().width();
    // The values share a column from x 90 to 15 short of the right edge: content 320 wide gives
    // 215. With `lines` at 0 a long address wraps.
    auto value = [&](double y, double height, const char* id) {
        return kitLabel(content, {.frame = {90, y, W - 105, height}, .size = 14, .color = Palette::body, .lines = 0, .id = id});
    };
    form_.caption(15, kCaptionWidth, "退货地址");
    addressText_ = value(15, 40, "return.address");
    form_.caption(60, kCaptionWidth, "收货人");
    consigneeText_ = value(60, 20, "return.consignee");
    form_.caption(90, kCaptionWidth, "联系电话");
    phoneText_ = value(90, 20, "return.consigneePhone");
    kitView(content, {.frame = {0, 122, W, 10}, .background = Palette::pageBackground});
}

// The express company's picker, the tracking number and the submit button.
void LogisticsController::buildExpressRows() {
    auto& content = *form_.content();
    const double W = content.bounds().width();
    form_.caption(150, kCaptionWidth, "快递公司");
    expressBtn_ = kitButton(content, {.frame = {90, 144, W - 105, 32}, .title = "请选择快递公司", .titleColor = Palette::body,
                                      .size = 14, .borderWidth = 1, .borderColor = Palette::ink,
                                      .action = fnd::bindWeak(this, &LogisticsController::choseEx), .id = "return.courier"});
    form_.caption(196, kCaptionWidth, "快递单号");
    expressnoTextField_ = form_.field({90, 190, W - 105, 32}, "请输入快递单号", fnd::weakSelfAs<ui::TextFieldDelegate>(this));
    expressnoTextField_->setAccessibilityIdentifier("return.trackingNumber");
    // This only picks the keyboard; `isTrackingNumber` still checks the text on submit.
    expressnoTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    form_.setSubmit(kitButton(content, {.frame = {15, 240, W - 30, 40}, .title = "提交", .titleColor = ui::Color::white(),
                                        .background = Palette::brand, .cornerRadius = 2,
                                        .action = fnd::bindWeak(this, &LogisticsController::submitBtnClick), .id = "form.submit"}));
}

LogisticsController::ReturnInfo LogisticsController::ReturnInfo::fromReply(const fnd::Value& data) {
    // The reply is the shop's return address, with the couriers to choose from.
    return {Address(data), RecordList<Courier>(arrayForKey(data, "express"))};
}

// Only the address goes on the page now; the couriers wait in `load_.shown()` until the picker
// opens.
void LogisticsController::showReturnInfo(const ReturnInfo& info) {
    addressText_->setText(info.address.address());
    consigneeText_->setText(info.address.name());
    phoneText_->setText(info.address.mobile());
}

void LogisticsController::tap() { expressnoTextField_->resignFirstResponder(); }

void LogisticsController::choseEx() {
    expressnoTextField_->resignFirstResponder();
    // The picker is given the raw courier rows and the key `name`; it hands back the whole chosen
    // row, from which both the button's title and the id to send are taken.
    auto picker = QAVPickerView::initWithFrame(
        view()->bounds(), "", load_.shown().couriers.value(), "name",
        fnd::bindWeak(this, [](LogisticsController& self, const std::string&, const fnd::Value& row) {
            const Courier courier(row);
            self.expressBtn_->setTitle(courier.name(), ui::Normal);
            self.expressid_ = courier.id();
        }));
    view()->addSubview(picker);
    picker->selfShowView();
}

void LogisticsController::submitBtnClick() {
    // A second tap while a request is out would send the note twice.
    if (form_.isSending()) return;
    expressnoTextField_->resignFirstResponder();
    // An id of 0 stands for no courier picked. This test comes before the number's, so with both
    // entries missing the buyer is told about the courier.
    if (expressid_ == 0) return showProgressViewWithText(kNoCourier, kProgressError);
    const std::string number = expressnoTextField_->text();
    if (!isTrackingNumber(number)) return showProgressViewWithText(kBadNumber, kProgressError);
    // Set before the request goes out, so that a failure answer cannot be overtaken by it and
    // leave the form locked.
    form_.setSending(true);
    env().network()->logisticsWithOrderid(
        orderidNum_, number, expressid_, productid_, skuid_,
        fnd::bindWeak(this, [](LogisticsController& self, int64_t, const std::string&, const fnd::Value&) {
            // The pop is bound weakly, so a page that is gone by then is left alone.
            AfterSalesForm::sent(self, kSent, kPopDelay, fnd::bindWeak(&self, &QAVBaseViewController::pop));
            // Lets the page that opened this one react at once; the goods list marks its line as
            // on the way back.
            if (self.sentBlock_) self.sentBlock_();
        }),
        fnd::bindWeak(this, [](LogisticsController& self, int64_t, const std::string&, const fnd::Value&) {
            // What was entered stays, so the buyer can submit again.
            self.form_.setSending(false);
        }));
}

}  // namespace zarv
