#include "Message/MessagePageMainViewController.h"

#include <algorithm>
#include <climits>

#include "App/MainTabBarViewController.h"
#include "App/NetworkResultBlock.h"
#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Message/QAVDatabaseUtil.h"
#include "Widgets/HeadNavigationView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/UserDefaults.h"

namespace zarv {

std::shared_ptr<MessagePageMainViewController> MessagePageMainViewController::sharedInstance() {
    return fnd::ProcessSingleton<MessagePageMainViewController>::get([] {
        auto made = std::make_shared<MessagePageMainViewController>();
        made->installObservers();
        HeadNavigationView::setUnreadCountReloader([] { sharedInstance()->loadUnReadCount(); });
        return made;
    });
}

void MessagePageMainViewController::installObservers() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<MessagePageMainViewController>(weak.lock()); };
    observe(kChatLinkNewMessageAndCount, [self](const fnd::Notification& n) {
        auto page = self();
        if (page && n.object.isDictionary()) page->changeUnReadCountPtpmsg(intValueForKey(n.object, "count"));
    });
    observe(kLoginSuccessNotification, [self](const fnd::Notification&) {
        if (auto page = self()) page->loadUnReadCount();
    });
}

void MessagePageMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("消息");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

void MessagePageMainViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    isShowing_ = true;
    loadUnReadCountNewSystemNotification(0);
    if (auto bar = headNavigationView()) bar->changeStyle(kHeadNavigationStyleLight);
    loadUnReadCount();
}

void MessagePageMainViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    isShowing_ = false;
}

void MessagePageMainViewController::loadUnReadCount() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<MessagePageMainViewController>(weak.lock()); };
    QAVNetworkUtil::sharedInstance()->getMsgHomeStart(
        0, isShowing_ ? 1 : 0,
        [self](int64_t, const std::string&, const fnd::Value& data) {
            auto page = self();
            if (!page) return;
            page->tpraise_ = intValueForKey(data, "tpraise");
            page->tpreply_ = intValueForKey(data, "tpreply");
            page->systemNotification_ = intValueForKey(data, "pmsg");
            page->changeUnReadCountPtpmsg(page->ptpmsg_);
            fnd::NotificationCenter::defaultCenter().post(
                kMainTableBarViewControllerHint, {},
                fnd::Value::dict({{"location", 1}, {"number", intValueForKey(data, "zdnew")}}));
        },
        nullptr);
    const int64_t uid = fnd::UserDefaults::standard()->integerForKey("selfuid");
    QAVDatabaseUtil::sharedInstance()->loadChatLinkOnly123UnreadMessageCountForUID(uid, [self](int32_t count) {
        if (auto page = self()) page->changeUnReadCountPtpmsg(count);
    });
}

void MessagePageMainViewController::loadUnReadCountNewTpraise(int32_t count) {
    tpraise_ = count;
    changeUnReadCountPtpmsg(ptpmsg_);
}

void MessagePageMainViewController::loadUnReadCountNewTpreply(int32_t count) {
    tpreply_ = count;
    changeUnReadCountPtpmsg(ptpmsg_);
}

void MessagePageMainViewController::loadUnReadCountNewSystemNotification(int32_t count) {
    systemNotification_ = count;
    changeUnReadCountPtpmsg(ptpmsg_);
}

void MessagePageMainViewController::changeUnReadCountPtpmsg(int64_t count) {
    ptpmsg_ = count;
    // Counts come from the server; the sum is taken wide and kept within the 32-bit total.
    const int64_t total = int64_t{tpreply_} + tpraise_ + static_cast<int32_t>(ptpmsg_) + systemNotification_;
    showUnReadNumber_ = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    fnd::NotificationCenter::defaultCenter().post(kMessagePageUnReadCountChange, fnd::Value::dict({{"unReadCount", showUnReadNumber_}}));
}

}  // namespace zarv
