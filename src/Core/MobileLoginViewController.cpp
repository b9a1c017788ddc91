/*
 * Two buttons drive the page, and both check the typed number before anything is sent. The code
 * button hands a valid number to resend_, which runs the countdown; the login button sends number
 * and code to the server. A successful reply is stored before the rest of the app is told, and
 * then the page moves on or closes. Both ways out of the page shown here, success and btnLeft,
 * stop the countdown first.
 */
#include "Core/MobileLoginViewController.h"

#include <algorithm>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// True for an empty text as well, so callers must check the length themselves.
bool asciiDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::shared_ptr<ui::TextField> field(const ui::Rect& frame, const std::string& placeholder) {
    auto f = std::make_shared<ui::TextField>(frame);
    f->setPlaceholder(placeholder);
    f->setFont(ui::Font::systemFont(15));
    f->setKeyboardType(ui::KeyboardType::NumberPad);
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    return f;
}

}  // namespace

// The code button: white with a dark border, grey while it counts down.
MobileLoginViewController::MobileLoginViewController()
    : resend_(*this, {.ready = {.title = rgb(32, 32, 32), .border = rgb(32, 32, 32), .background = ui::Color::white()},
                      .counting = {.title = ui::Color::black(), .border = rgb(226, 226, 226), .background = rgb(226, 226, 226)}}) {}

bool MobileLoginViewController::checkTelNumber(const std::string& text) {
    // The length test comes first, so text[0] is read only when it exists. Size counts bytes: a
    // number typed with a +86 prefix has 14 and fails, as does one with spaces.
    return text.size() == 11 && text[0] == '1' && asciiDigits(text);
}

bool MobileLoginViewController::checkCodeNumber(const std::string& text) { return text.size() == 4 && asciiDigits(text); }

void MobileLoginViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("手机登陆");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    view()->setBackgroundColor(ui::Color::white());
    buildControls();
}

void MobileLoginViewController::buildControls() {
    const double W = view()->bounds().width();
    auto root = view();
    mobileTextField_ = field({30, 100, W - 60, 44}, "请输入手机号");
    root->addSubview(mobileTextField_);

    // With W = 375 the field is 200 wide and ends at 230; the code button runs from 240 to 345, in
    // line with the right edge of the number field.
    numberTextField_ = field({30, 160, W - 60 - 115, 44}, "请输入动态密码");
    numberTextField_->setAccessibilityIdentifier("login.code");
    root->addSubview(numberTextField_);

    auto getCodeBtn = std::make_shared<ui::Button>(ui::Rect{W - 30 - 105, 160, 105, 44});
    getCodeBtn->setAccessibilityIdentifier("login.getCode");
    getCodeBtn->titleLabel()->setFont(ui::Font::systemFont(14));
    getCodeBtn->setBorderWidth(1);
    // Held weakly: the page owns the button through its view, so a strong capture would keep both
    // alive for good.
    getCodeBtn->addAction(ui::TouchUpInside,
                          fnd::bindWeak(this, [](MobileLoginViewController& self, ui::Control&) { self.getCodeNumber(); }));
    root->addSubview(getCodeBtn);
    // The button gets no title or colours above; resend_ holds its ready and counting styles from
    // the constructor.
    resend_.attach(getCodeBtn);

    loginBtn_ = std::make_shared<ui::Button>(ui::Rect{30, 240, W - 60, 44});
    loginBtn_->setAccessibilityIdentifier("login.submit");
    loginBtn_->setTitle("登录");
    loginBtn_->setTitleColor(ui::Color::white());
    loginBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(rgb(237, 78, 23)));
    loginBtn_->setCornerRadius(4);
    loginBtn_->setClipsToBounds(true);
    loginBtn_->addAction(ui::TouchUpInside,
                         fnd::bindWeak(this, [](MobileLoginViewController& self, ui::Control&) { self.loginBtnAction(); }));
    root->addSubview(loginBtn_);

    loginActivity_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    loginActivity_->setAccessibilityIdentifier("login.spinner");
    loginActivity_->setFrame({W / 2 - 10, 302, 20, 20});
    loginActivity_->setHidden(true);
    root->addSubview(loginActivity_);
}

void MobileLoginViewController::getCodeNumber() {
    const std::string mobile = mobileTextField_->text();
    if (!checkTelNumber(mobile)) {
        showProgressViewWithText("手机号输入错误");
        return;
    }
    // Reached only with a well-formed number, so a typing mistake does not start the countdown.
    resend_.start(mobile);
}

void MobileLoginViewController::loginBtnAction() {
    const std::string mobile = mobileTextField_->text();
    const std::string code = numberTextField_->text();
    if (!checkTelNumber(mobile)) {
        showProgressViewWithText("手机号输入错误");
        return;
    }
    if (!checkCodeNumber(code)) {
        showProgressViewWithText("验证码位数错误");
        return;
    }
    // Shown only once both checks pass; each of the two callbacks below has to hide it again.
    loginActivity_->setHidden(false);
    loginActivity_->startAnimating();
    env().network()->getLoginMobile(
        mobile, code,
        fnd::bindWeak(this,
                      [](MobileLoginViewController& self, int64_t, const std::string&, const fnd::Value& reply) {
                          self.loginActivity_->stopAnimating();
                          self.loginActivity_->setHidden(true);
                          // The order matters: the reply is saved and the login state set before
                          // the notification goes out, so its observers find the new user in
                          // place.
                          QAVLoginUtil::saveLoginInfoWithDict(reply);
                          QAVLoginUtil::setLoginState(true);
                          // Both callbacks are null, so the sign-in carries on whatever this
                          // request returns.
                          self.env().network()->bindDeviceTokenSuccess(nullptr, nullptr);
                          self.env().notifications().post(kLoginSuccessNotification);
                          self.resend_.stop();
                          // Exactly 1 opens the profile editor on this navigation stack; any other
                          // value closes the page.
                          if (intValueForKey(reply, "first") == 1) {
                              self.push(self.env().profileRoutes().firstLoginProfileEditor());
                          } else {
                              self.dismissViewController(true);
                          }
                      }),
        fnd::bindWeak(this, [](MobileLoginViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // A failure leaves both texts and the countdown as they were, so the user can correct
            // the code and tap again.
            self.loginActivity_->stopAnimating();
            self.loginActivity_->setHidden(true);
        }));
}

void MobileLoginViewController::btnLeft() {
    resend_.stop();
    dismissViewController(true);
}

}  // namespace zarv
