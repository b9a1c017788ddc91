/*
 * Collects a mobile number and an SMS code, has the server check the pair, then opens the
 * traveller form with both. viewDidLoad builds the fields on the backdrop; the code button leads
 * through obtainBtnClick to sendAgain_, the next button through nextBtnClick to the network. Both
 * paths run the same number check first, and a wrong text shows its message there. textFieldY_
 * links the editing callback to the keyboard one, which lifts the page when the field would be
 * covered.
 */
#include "Circle/TestPhoneController.h"

#include "Core/AppEnvironment.h"
#include "Core/MobileLoginViewController.h"
#include "Core/QAVNetworkUtil.h"
#include "Circle/MaterialViewController.h"
#include "Circle/TourFormStyle.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

// The code button: white on the dimmed backdrop, its border light grey while it counts down.
TestPhoneController::TestPhoneController()
    : sendAgain_(*this, {.ready = {.title = ui::Color::white(), .border = ui::Color::white()},
                         .counting = {.title = ui::Color::white(), .border = Palette::hairline}}) {}

void TestPhoneController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);
    const double W = view()->bounds().width();
    bjView_ = TourFormStyle::addBackdrop(*view());
    backBtn_ = TourFormStyle::addHead(*bjView_, "旅游报名", fnd::bindWeak(this, &TestPhoneController::leftBtnClick));

    phoneNumTextField_ = TourFormStyle::field({30, 150, W - 60, 44}, "请输入手机号");
    phoneNumTextField_->setAccessibilityIdentifier("tour.phone");
    // The code field stops 10 short of its button: at W = 375 it runs from x 30 to 220 and the
    // button from 230 to 345.
    testNumTextField_ = TourFormStyle::field({30, 214, W - 60 - 125, 44}, "请输入验证码");
    testNumTextField_->setAccessibilityIdentifier("tour.code");
    for (const auto& f : {phoneNumTextField_, testNumTextField_}) {
        f->setKeyboardType(ui::KeyboardType::NumberPad);
        f->setDelegate(fnd::weakSelfAs<ui::TextFieldDelegate>(this));
        bjView_->addSubview(f);
    }
    auto getCodeBtn = kitButton(*bjView_, {.frame = {W - 30 - 115, 214, 115, 40}, .size = 14, .borderWidth = 1,
                                           .action = fnd::bindWeak(this, &TestPhoneController::obtainBtnClick), .id = "tour.getCode"});
    getCodeBtn->setAdjustsImageWhenHighlighted(false);
    sendAgain_.attach(getCodeBtn);
    nextBtn_ = TourFormStyle::addActionButton(*bjView_, {30, 300, W - 60, 44}, "下一步",
                                              fnd::bindWeak(this, &TestPhoneController::nextBtnClick), "form.next");

    view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TestPhoneController& self, ui::GestureRecognizer&) { self.view()->endEditing(true); })));
    observe(ui::Keyboard::kWillShowNotification, &TestPhoneController::textFieldClick);
    observe(ui::Keyboard::kWillHideNotification, &TestPhoneController::textFieldDidClick);
}

bool TestPhoneController::checkTelNumber(const std::string& text) {
    if (MobileLoginViewController::checkTelNumber(text)) return true;
    showProgressViewWithText("手机号输入错误");
    return false;
}

bool TestPhoneController::checkCodeNumber(const std::string& text) {
    if (MobileLoginViewController::checkCodeNumber(text)) return true;
    showProgressViewWithText("验证码位数错误");
    return false;
}

void TestPhoneController::obtainBtnClick() {
    const std::string mobile = phoneNumTextField_->text();
    // sendAgain_ gets the number only once it has passed the check, so a wrong one starts no
    // countdown.
    if (checkTelNumber(mobile)) sendAgain_.start(mobile);
}

void TestPhoneController::nextBtnClick() {
    const std::string mobile = phoneNumTextField_->text();
    const std::string code = testNumTextField_->text();
    // The test stops at the first failure: a wrong number shows its own message and the code is
    // not looked at.
    if (!checkTelNumber(mobile) || !checkCodeNumber(code)) return;
    // mobile and code are captured by value, so the form receives the pair the server checked even
    // if the fields were edited while the request ran.
    env().network()->checkMobile(
        mobile, code,
        fnd::bindWeak(this, [mobile, code](TestPhoneController& self, int64_t, const std::string&, const fnd::Value&) {
            self.sendAgain_.finish();
            auto form = std::make_shared<MaterialViewController>();
            form->setPhoneNumStr(mobile);
            form->setTestNumStr(code);
            form->setTopicId(self.topicId_);
            form->setProductId(self.productId_);
            self.push(form);
        }),
        nullptr);
}

void TestPhoneController::leftBtnClick() {
    sendAgain_.stop();
    pop();
}

void TestPhoneController::textFieldDidBeginEditing(ui::TextField& field) {
    textFieldY_ = field.convertRectTo(field.bounds(), nullptr).maxY();
}

void TestPhoneController::textFieldClick(const fnd::Notification& notification) {
    const double keyboardTop = notification.userInfo.get("frameEnd").get("y").doubleValue();
    // With the keyboard's top at 250 and the field's bottom at 258, d is -8 and the page moves to
    // y = -8. A field that ends at or above the keyboard leaves the page where it is.
    const double d = keyboardTop - textFieldY_;
    if (d < 0) TourFormStyle::moveView(view(), d);
}

void TestPhoneController::textFieldDidClick(const fnd::Notification&) { TourFormStyle::moveView(view(), 0); }

}  // namespace zarv
