#include "Profile/NotLoggedInHomeViewController.h"

#include "Core/QAVLoginUtil.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

void NotLoggedInHomeViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setHidden(true);
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    const double W = screen.width();
    view()->setBackgroundColor(ui::Color::white());

    auto picture = std::make_shared<ui::ImageView>(ui::Rect{(W - 120) / 2, 150, 120, 120});
    picture->setImage(ui::Image::named("未登录头像"));
    view()->addSubview(picture);
    auto note = std::make_shared<ui::Label>(ui::Rect{0, 290, W, 20});
    note->setFont(ui::Font::systemFont(14));
    note->setTextColor(ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
    note->setTextAlignment(ui::TextAlignment::Center);
    note->setText("登录后查看你的晒物、收藏和中Zarv");
    view()->addSubview(note);

    loginBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 200) / 2, 330, 200, 44}, ui::ButtonType::Custom);
    loginBtn_->setAccessibilityIdentifier("loginBtn");
    loginBtn_->setTitle("登录 / 注册");
    loginBtn_->setTitleColor(ui::Color::white());
    loginBtn_->titleLabel()->setFont(ui::Font::systemFont(16));
    loginBtn_->setBackgroundColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    loginBtn_->setCornerRadius(22);
    loginBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](NotLoggedInHomeViewController& self, ui::Control& c) {
                             self.loginBtnAction(static_cast<ui::Button&>(c));
                         }));
    view()->addSubview(loginBtn_);

    setupBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 60, 20, 50, 44}, ui::ButtonType::Custom);
    setupBtn_->setAccessibilityIdentifier("setupBtn");
    setupBtn_->setImage(ui::Image::named("设置Icon"));
    setupBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](NotLoggedInHomeViewController& self, ui::Control& c) {
                             self.setupBtnAction(static_cast<ui::Button&>(c));
                         }));
    view()->addSubview(setupBtn_);
}

void NotLoggedInHomeViewController::loginBtnAction(ui::Button&) { QAVLoginUtil::getLoginState(); }

void NotLoggedInHomeViewController::setupBtnAction(ui::Button&) {
    if (actionSetUpBtn_) actionSetUpBtn_();
}

}  // namespace zarv
