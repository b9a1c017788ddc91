#include "Core/MobileLoginViewController.h"

#include <algorithm>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/Routes.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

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

MobileLoginViewController::~MobileLoginViewController() { stopResendTimer(); }

bool MobileLoginViewController::checkTelNumber(const std::string& text) {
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
    const double W = ui::Screen::main().bounds().width();
    auto root = view();
    mobileTextField_ = field({30, 100, W - 60, 44}, "请输入手机号");
    root->addSubview(mobileTextField_);

    numberTextField_ = field({30, 160, W - 60 - 115, 44}, "请输入动态密码");
    numberTextField_->setAccessibilityIdentifier("numberTextField");
    root->addSubview(numberTextField_);

    getCodeBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 30 - 105, 160, 105, 44});
    getCodeBtn_->setAccessibilityIdentifier("getCodeBtn");
    getCodeBtn_->setTitle("获取动态密码");
    getCodeBtn_->setTitleColor(rgb(32, 32, 32));
    getCodeBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    getCodeBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()));
    getCodeBtn_->setBorderWidth(1);
    getCodeBtn_->setBorderColor(rgb(32, 32, 32));
    getCodeBtn_->addAction(ui::TouchUpInside,
                           fnd::bindWeak(this, [](MobileLoginViewController& self, ui::Control&) { self.getCodeNumber(); }));
    root->addSubview(getCodeBtn_);

    loginBtn_ = std::make_shared<ui::Button>(ui::Rect{30, 240, W - 60, 44});
    loginBtn_->setAccessibilityIdentifier("loginBtn");
    loginBtn_->setTitle("登录");
    loginBtn_->setTitleColor(ui::Color::white());
    loginBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(rgb(237, 78, 23)));
    loginBtn_->setCornerRadius(4);
    loginBtn_->setClipsToBounds(true);
    loginBtn_->addAction(ui::TouchUpInside,
                         fnd::bindWeak(this, [](MobileLoginViewController& self, ui::Control&) { self.loginBtnAction(); }));
    root->addSubview(loginBtn_);

    loginActivity_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    loginActivity_->setAccessibilityIdentifier("loginActivity");
    loginActivity_->setFrame({W / 2 - 10, 302, 20, 20});
    loginActivity_->setHidden(true);
    root->addSubview(loginActivity_);
}

void MobileLoginViewController::stopResendTimer() {
    if (resendTimer_) resendTimer_->invalidate();
    resendTimer_.reset();
}

void MobileLoginViewController::getCodeNumber() {
    const std::string mobile = mobileTextField_->text();
    if (!checkTelNumber(mobile)) {
        showProgressViewWithText("手机号输入错误");
        return;
    }
    stopResendTimer();
    resendTimer_ = fnd::RunLoop::main().scheduleTimer(
        std::chrono::seconds(1), true,
        fnd::bindWeak(this, [](MobileLoginViewController& self, fnd::Timer& timer) { self.updateSendAgainBtnForTimer(timer); }));
    resendSeconds_ = kResendSeconds;
    updateSendAgainBtnForTimer(*resendTimer_);
    QAVNetworkUtil::sharedInstance()->getPhoneCodeMobile(
        mobile, 0,
        fnd::bindWeak(this, [](MobileLoginViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText("验证码已发送", kProgressSuccess);
        }),
        fnd::bindWeak(this, [](MobileLoginViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // The button comes back at the next tick.
            self.resendSeconds_ = 0;
        }));
}

void MobileLoginViewController::updateSendAgainBtnForTimer(fnd::Timer& timer) {
    if (resendSeconds_ > 0) {
        getCodeBtn_->setTitle("重发(" + std::to_string(resendSeconds_) + ")");
        --resendSeconds_;
        getCodeBtn_->setEnabled(false);
        getCodeBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(rgb(226, 226, 226)));
        getCodeBtn_->setBorderColor(rgb(226, 226, 226));
        getCodeBtn_->setTitleColor(ui::Color::black());
        return;
    }
    getCodeBtn_->setTitle("获取动态密码");
    getCodeBtn_->setEnabled(true);
    getCodeBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()));
    getCodeBtn_->setTitleColor(rgb(32, 32, 32));
    getCodeBtn_->setBorderColor(rgb(32, 32, 32));
    timer.invalidate();
    if (resendTimer_.get() == &timer) resendTimer_.reset();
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
    loginActivity_->setHidden(false);
    loginActivity_->startAnimating();
    QAVNetworkUtil::sharedInstance()->getLoginMobile(
        mobile, code,
        fnd::bindWeak(this,
                      [](MobileLoginViewController& self, int64_t, const std::string&, const fnd::Value& reply) {
                          self.loginActivity_->stopAnimating();
                          self.loginActivity_->setHidden(true);
                          QAVLoginUtil::saveLoginInfoWithDict(reply);
                          QAVLoginUtil::setLoginState(true);
                          QAVNetworkUtil::sharedInstance()->bindDeviceTokenSuccess(nullptr, nullptr);
                          fnd::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
                          self.stopResendTimer();
                          if (intValueForKey(reply, "first") == 1) {
                              auto editor = Routes::ask(Routes::shared().firstLoginProfileEditor);
                              if (auto nav = self.navigationController(); nav && editor)
                                  nav->pushViewController(editor, true);
                          } else {
                              self.dismissViewController(true);
                          }
                      }),
        fnd::bindWeak(this, [](MobileLoginViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.loginActivity_->stopAnimating();
            self.loginActivity_->setHidden(true);
        }));
}

void MobileLoginViewController::btnLeft() {
    stopResendTimer();
    dismissViewController(true);
}

}  // namespace zarv
