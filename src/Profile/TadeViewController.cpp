#include "Profile/TadeViewController.h"

#include "App/QAVLoginUtil.h"
#include "App/QAVNetworkUtil.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/PrivateUserMessageModel.h"
#include "Category/SafeAccess.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

void TadeViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->changeStyle(kHeadNavigationStyleLight);
    const double W = ui::Screen::main().bounds().width();
    headView_ = std::make_shared<ui::ImageView>(ui::Rect{(W - 70) / 2, 90, 70, 70});
    headView_->setCornerRadius(35);
    headView_->setClipsToBounds(true);
    headView_->setImage(ui::Image::named("默认图100.png"));
    view()->addSubview(headView_);
    nickLab_ = std::make_shared<ui::Label>(ui::Rect{0, 170, W, 22});
    nickLab_->setFont(ui::Font::boldSystemFont(17));
    nickLab_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(nickLab_);
    cityLab_ = std::make_shared<ui::Label>(ui::Rect{0, 196, W, 18});
    cityLab_->setFont(ui::Font::systemFont(13));
    cityLab_->setTextColor(ui::Color::gray());
    cityLab_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(cityLab_);
    privateChatBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 90) / 2, 226, 90, 30});
    privateChatBtn_->setTitle("私聊");
    privateChatBtn_->setTitleColor(ui::Color::white());
    privateChatBtn_->setBackgroundColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    privateChatBtn_->setCornerRadius(15);
    privateChatBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TadeViewController& self, ui::Control& c) {
                                   self.tadeHeadCell(static_cast<ui::Button&>(c));
                               }));
    view()->addSubview(privateChatBtn_);
}

void TadeViewController::tadeHeadCell(ui::Button& button) {
    if (&button != privateChatBtn_.get()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    if (uidNum_ == QAVLoginUtil::selfUid()) {
        showProgressViewWithText("自己？");
        return;
    }
    auto page = std::make_shared<PrivateSixinDetailViewController>();
    page->setTouid(uidNum_);
    page->setPUser(PrivateUserMessageModel::modelWithSeverDic(userInfo_));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void TadeViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    loadUser();
}

void TadeViewController::loadUser() {
    QAVNetworkUtil::sharedInstance()->zarvTaDeWithUid(
        uidNum_, 0, 20,
        fnd::bindWeak(this, [](TadeViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.showUser(data);
        }),
        [](int64_t, const std::string&, const fnd::Value&) {});
}

void TadeViewController::showUser(const fnd::Value& data) {
    userInfo_ = safeObjectForKey(data, "user");
    const std::string nick = stringValueForKey(userInfo_, "nick");
    nickLab_->setText(nick);
    if (auto bar = headNavigationView()) bar->setTitle(nick);
    cityLab_->setText(stringValueForKey(userInfo_, "city"));
    const std::string head = stringValueForKey(userInfo_, "head");
    if (!head.empty()) headView_->setImageWithURL(head, ui::Image::named("默认图100.png"));
}

void TadeViewController::btnLeft() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace zarv
