/*
 * Extends the shared profile header with a post count of its own and routes taps to a weakly held
 * delegate. create() builds the cell and subscribes it to topic-deletion notifications;
 * setUpMyHeadViewWithDict() then seeds the count from a User, and each notification lowers it and
 * rewrites the label. Taps arrive through the two overrides, which do nothing once the delegate is
 * gone.
 */
#include "Profile/MyHeadViewCell1.h"

#include <cstdio>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/AppEnvironment.h"
#include "Core/User.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"

namespace zarv {

namespace {
constexpr const char* kMyHeadViewCell1DelTopicSuccess = "kDelTopicSuccessNotification";
}

MyHeadViewCell1::MyHeadViewCell1() : MyHeadViewCell(kReuseIdentifier) {}

std::shared_ptr<MyHeadViewCell1> MyHeadViewCell1::create(AppEnvironment& env) {
    auto cell = std::make_shared<MyHeadViewCell1>();
    cell->build(false);
    // Bound weakly, so that the subscription, whose token the cell holds, does not keep the cell
    // alive.
    cell->delObserver_ = env.notifications().addObserver(
        kMyHeadViewCell1DelTopicSuccess, fnd::bindWeak(cell.get(), [](MyHeadViewCell1& self, const fnd::Notification&) {
            self.topicDeleted();
        }));
    return cell;
}

void MyHeadViewCell1::highlightButtons() {
    auto image = VOZedor::colorToImageWhitColor(Palette::hairline);
    for (auto& b : {myDingdanBtn(), fatieBtn(), huitieBtn(), shoucangBtn(), zanBtn()}) b->setBackgroundImage(image, ui::Highlighted);
}

void MyHeadViewCell1::setUpMyHeadViewWithDict(const User& user, bool isshow) {
    fill(user);
    // Has to be reset with each user, because topicDeleted() counts down from this field and not
    // from the label.
    fatieNumber_ = user.postCount();
    myDingdanView()->setHidden(!isshow);
    char title[64];
    std::snprintf(title, sizeof title, "我的订单（%d）", user.orderCount());
    myDingdanBtn()->setTitle(title);
}

void MyHeadViewCell1::topicDeleted() {
    // The notification's content is ignored, so each one counts as a single post: 3 becomes 2,
    // while 0 stays 0.
    if (fatieNumber_ > 0) --fatieNumber_;
    faTieLabel()->setText(std::to_string(fatieNumber_));
}

void MyHeadViewCell1::avatarTapped() {
    if (auto d = delegate1()) d->myHeadViewCell1HeadDidClick(*this, *userIcon());
}

void MyHeadViewCell1::buttonTapped(ui::Button& button) {
    auto d = delegate1();
    if (!d) return;
    // Buttons are told apart by object identity; a button that matches none of the five causes no
    // delegate call.
    if (&button == fatieBtn().get()) d->myHeadViewCell1FaTieViewDidClick(*this, button);
    else if (&button == huitieBtn().get()) d->myHeadViewCell1HuiTieViewDidClick(*this, button);
    else if (&button == shoucangBtn().get()) d->myHeadViewCell1ShouCangViewDidClick(*this, button);
    else if (&button == zanBtn().get()) d->myHeadViewCell1ZanViewDidClick(*this, button);
    else if (&button == myDingdanBtn().get()) d->myHeadViewCell1ViewdidClick(*this, button);
}

}  // namespace zarv
