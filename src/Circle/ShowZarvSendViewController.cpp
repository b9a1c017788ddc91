/*
 * Composes a photo entry: a scrolling page with the cropped photo and a text box, where the right
 * button submits and the left one asks before leaving. The opener must set the campaign number,
 * title and photo before the view loads, because setupViews() reads the title and photo once. Both
 * ways out end in sendTopicOver().
 */
#include "Circle/ShowZarvSendViewController.h"

#include <cmath>

#include "Category/ScreenSize.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/PublishRoutes.h"
#include "Widgets/PopToNearest.h"
#include "Widgets/ShowConfirm.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

void ShowZarvSendViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    observe(ui::Keyboard::kWillShowNotification, &ShowZarvSendViewController::showZarvSendViewControllerKeyboardWillShow);
    setupViews();
}

// Created on first use and kept, so its top is fixed by where the bar ends at that moment, or 65
// without a bar.
const std::shared_ptr<TagImageView>& ShowZarvSendViewController::topicHeadImageV() {
    if (!topicHeadImageV_) {
        const double W = view()->bounds().width();
        const double top = headNavigationView() ? headNavigationView()->frame().maxY() : 65;
        topicHeadImageV_ = TagImageView::create({0, top, W, W * static_cast<double>(0.85312498f)});
    }
    return topicHeadImageV_;
}

void ShowZarvSendViewController::setupViews() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    if (auto bar = setupLightBar(titleStr_, ui::Color::white())) {
        bar->setupRightStr("晒Zarv");
    }
    myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
    myScrollView_->setAccessibilityIdentifier("page.scroller");
    myScrollView_->setShowsVerticalScrollIndicator(false);
    myScrollView_->setShowsHorizontalScrollIndicator(false);
    // The scroller covers the whole page but lies under the bar, so its contents slide beneath the
    // bar when scrolled.
    view()->insertSubviewBelow(myScrollView_, headNavigationView());

    auto& photo = topicHeadImageV();
    photo->setImage(headImage_);
    myScrollView_->addSubview(photo);

    myTextView_ = std::make_shared<ui::TextView>(ui::Rect{10, photo->frame().maxY() + 10, W - 20, 100});
    myTextView_->setAccessibilityIdentifier("text.input");
    myTextView_->setFont(ui::Font::systemFont(17));
    myScrollView_->addSubview(myTextView_);
    myScrollView_->setContentSize({W, H + 100});
}

// The flag keeps what becomeFirstResponder() returned, so a refusal is tried again at the next
// appearance and a success is not repeated.
void ShowZarvSendViewController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    // The keyboard opens with the page.
    if (!keyboardOpened_) keyboardOpened_ = myTextView_->becomeFirstResponder();
}

void ShowZarvSendViewController::showZarvSendViewControllerKeyboardWillShow(const fnd::Notification& notification) {
    const double keyboardHeight = notification.userInfo.get("frameEnd").get("height").doubleValue();
    // The page scrolls so that the box's lower edge meets the keyboard's top. On a screen 568
    // high, a box ending at 448 has 120 below it, and a keyboard of 253 gives an offset of 133.
    const double offset = std::trunc(keyboardHeight - (screenHeight() - myTextView_->frame().maxY()));
    myScrollView_->setContentOffset({0, offset}, true);
}

// The page leaves straight after handing the entry over, without waiting for a result. The text
// may be empty.
void ShowZarvSendViewController::btnRight() {
    env().publishRoutes().sendCampaignEntry(actid_, headImage_, myTextView_ ? myTextView_->text() : std::string());
    sendTopicOver();
}

void ShowZarvSendViewController::btnLeft() {
    showConfirm("退出", "是否放弃编辑？这样内容将不被保存", "放弃编辑",
                fnd::bindWeak(this, &ShowZarvSendViewController::sendTopicOver), "继续编辑");
}

void ShowZarvSendViewController::sendTopicOver() { popToNearestOf<ShowZarvMainViewController>(*this); }

}  // namespace zarv
