/*
 * Draws the payment that waits in the phone's payment app as a panel over the whole window, and
 * turns a tap on it into the answer. follow() compares the waiting payment with shown_, the one
 * last drawn, and redraws when they differ; answer() passes the choice to payments_ and hides the
 * sheet. An Alipay payment brings its own sum and subject, while a WeChat one needs a request to
 * the server, held in lookup_ while it runs. build() has to run before follow() meets a payment,
 * since it creates the labels show() writes to; make() sees to that.
 */
#include "PaymentSheetView.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/Value.h"
#include "net/HttpClient.h"
#include "net/HttpTask.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace sim {

namespace {

constexpr double kPanelHeight = 300;
constexpr double kInset = 16;

// "¥19.99" from yuan as a text ("19.99", "1", "1e+06").
std::string yuanSum(const std::string& yuan) {
    // The number must reach the end of the text, so "" and "12a" give an empty label. "1" becomes
    // "¥1.00" and "1e+06" becomes "¥1000000.00".
    char* end = nullptr;
    const double value = std::strtod(yuan.c_str(), &end);
    if (yuan.empty() || end != yuan.c_str() + yuan.size()) return "";
    char text[32];
    std::snprintf(text, sizeof text, "¥%.2f", value);
    return text;
}

std::shared_ptr<ui::Label> centredLabel(ui::View& in, double y, double height, const ui::Font& font, ui::Color color) {
    auto label = std::make_shared<ui::Label>(ui::Rect{kInset, y, in.bounds().width() - 2 * kInset, height});
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    in.addSubview(label);
    return label;
}

}  // namespace

std::shared_ptr<PaymentSheetView> PaymentSheetView::make(PhonePayments& payments, const std::string& server) {
    auto sheet = std::make_shared<PaymentSheetView>(payments, server);
    sheet->build();
    return sheet;
}

// payments is kept by reference and must outlive the sheet; the HTTP client is the sheet's own.
PaymentSheetView::PaymentSheetView(PhonePayments& payments, const std::string& server)
    : ui::View(ui::Screen::main().bounds()), payments_(payments), http_(std::make_unique<net::HttpClient>(server)) {
    // The app under the sheet takes no touch while it is up.
    setBackgroundColor(ui::Color::black().withAlpha(0.45));
    setHidden(true);
}

void PaymentSheetView::build() {
    const double width = bounds().width();
    // The extra 12 equals the corner radius: the lower round corners fall below the screen's edge,
    // so the panel looks rounded at the top alone.
    panel_ = std::make_shared<ui::View>(ui::Rect{0, bounds().height() - kPanelHeight, width, kPanelHeight + 12});
    panel_->setBackgroundColor(ui::Color::white());
    panel_->setCornerRadius(12);
    addSubview(panel_);
    vendor_ = centredLabel(*panel_, 18, 24, ui::Font::boldSystemFont(17), ui::Color::hex(0x1a1a1a));
    subject_ = centredLabel(*panel_, 62, 20, ui::Font::systemFont(14), ui::Color::hex(0x888888));
    sum_ = centredLabel(*panel_, 90, 48, ui::Font::boldSystemFont(36), ui::Color::hex(0x1a1a1a));
    pay_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    pay_->setFrame({kInset, 170, width - 2 * kInset, 48});
    pay_->setTitle("确认支付");
    pay_->setTitleColor(ui::Color::white());
    pay_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    pay_->setCornerRadius(6);
    // The action captures a plain this because the sheet owns the button; a shared pointer here
    // would form a cycle.
    pay_->addAction(ui::TouchUpInside, [this](ui::Control&) { answer(true); });
    panel_->addSubview(pay_);
    cancel_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cancel_->setFrame({kInset, 228, width - 2 * kInset, 44});
    cancel_->setTitle("取消");
    cancel_->setTitleColor(ui::Color::hex(0x576b95));
    cancel_->titleLabel()->setFont(ui::Font::systemFont(16));
    cancel_->addAction(ui::TouchUpInside, [this](ui::Control&) { answer(false); });
    panel_->addSubview(cancel_);
}

// Defined here, where HttpClient is a complete type: the header just declares it, and the
// unique_ptr needs its destructor.
PaymentSheetView::~PaymentSheetView() = default;

void PaymentSheetView::follow() {
    const auto pending = payments_.pending();
    if (!pending) {
        shown_.reset();
        setHidden(true);
        return;
    }
    // Without this check, each call of follow() for the same payment would restart the WeChat
    // lookup and put "…" back over its sum.
    const bool same = shown_ && shown_->vendor == pending->vendor && shown_->prepayId == pending->prepayId &&
                      shown_->sum == pending->sum && shown_->subject == pending->subject;
    if (!same) show(*pending);
    setHidden(false);
}

void PaymentSheetView::show(const PhonePayments::Payment& payment) {
    shown_ = payment;
    // A lookup for the previous payment must not write its sum into the labels of this one.
    if (lookup_) lookup_->cancel();
    lookup_.reset();
    const bool wechat = payment.vendor == PhonePayments::Vendor::WeChatPay;
    vendor_->setText(wechat ? "微信支付" : "支付宝");
    pay_->setBackgroundColor(ui::Color::hex(wechat ? 0x07c160 : 0x1677ff));
    subject_->setText(payment.subject);
    sum_->setText(yuanSum(payment.sum));
    if (wechat) lookUp(payment.prepayId);
}

void PaymentSheetView::lookUp(const std::string& prepayId) {
    sum_->setText("…");
    // The client goes with the sheet, and no answer of it comes after.
    lookup_ = http_->get("wxpay/prepayInfo.json", fnd::Value::dict({{"prepay_id", prepayId}}), 10, [this](const net::HttpResult& result) {
        lookup_.reset();
        const fnd::Value envelope = result.ok() ? fnd::Value::fromJSON(result.response.body) : fnd::Value();
        const fnd::Value prepay = envelope.get("attachment");
        // A failed request leaves the envelope empty and ends here too. The reason takes the
        // subject's place, and both buttons still work.
        if (envelope.get("status").intValue() != 200 || !prepay.get("total_fee").isNumber()) {
            sum_->setText("");
            subject_->setText("查不到这笔支付的金额");
            return;
        }
        char yuan[32];
        // total_fee counts hundredths of a yuan: 1999 becomes "19.99" and is shown as "¥19.99".
        std::snprintf(yuan, sizeof yuan, "%.2f", static_cast<double>(prepay.get("total_fee").intValue()) / 100);
        sum_->setText(yuanSum(yuan));
        subject_->setText(prepay.get("body").stringValue());
    });
}

bool PaymentSheetView::answer(bool pay) {
    if (!payments_.answer(pay)) return false;
    // Forgetting the payment makes follow() draw the next one afresh, even when all its fields are
    // the same.
    shown_.reset();
    if (lookup_) lookup_->cancel();
    lookup_.reset();
    setHidden(true);
    return true;
}

}  // namespace sim
