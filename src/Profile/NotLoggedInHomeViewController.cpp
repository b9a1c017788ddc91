/*
 * Fills a white page with a picture, a hint and two buttons when its view loads. The login button
 * calls QAVLoginUtil, while the settings button runs a callback set from outside. Both actions are
 * bound weakly, since the controller itself holds the buttons.
 */
#include "Profile/NotLoggedInHomeViewController.h"

#include "Core/QAVLoginUtil.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

void NotLoggedInHomeViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    hideLightBar();
    // The frames below are worked out once from this width; nothing here moves them if the view is
    // resized later.
    const double W = view()->bounds().width();
    view()->setBackgroundColor(ui::Color::white());

    kitImageView(*view(), {.frame = {(W - 120) / 2, 150, 120, 120}, .image = ui::Image::named("未登录头像")});
    kitLabel(*view(), {.frame = {0, 290, W, 20}, .size = 14, .color = Palette::secondary,
                       .alignment = ui::TextAlignment::Center, .text = "登录后查看你的晒物、收藏和中Zarv"});
    // The corner radius of 22 is half the 44-point height, which gives the button fully rounded
    // ends.
    loginBtn_ = kitButton(*view(), {.frame = {(W - 200) / 2, 330, 200, 44}, .title = "登录 / 注册",
                                    .titleColor = ui::Color::white(), .size = 16, .background = Palette::brand,
                                    .cornerRadius = 22, .action = fnd::bindWeak(this, &NotLoggedInHomeViewController::loginBtnAction),
                                    .id = "guest.login"});
    setupBtn_ = kitButton(*view(), {.frame = {W - 60, 20, 50, 44}, .image = ui::Image::named("设置Icon"),
                                    .action = fnd::bindWeak(this, &NotLoggedInHomeViewController::setupBtnAction),
                                    .id = "guest.settings"});
}

void NotLoggedInHomeViewController::loginBtnAction() { QAVLoginUtil::getLoginState(); }

void NotLoggedInHomeViewController::setupBtnAction() {
    // Calling an empty std::function throws, so a tap with no callback set is ignored instead.
    if (actionSetUpBtn_) actionSetUpBtn_();
}

}  // namespace zarv
