#include "Message/MessagePageMainViewController.h"

#include <algorithm>
#include <climits>

#include "App/MainTabBarViewController.h"
#include "App/NetworkResultBlock.h"
#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Message/PrivateChatOperation.h"
#include "Message/QAVDatabaseUtil.h"
#include "Widgets/HeadNavigationView.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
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
    observe(kChatLinkNewMessageAndCount, &MessagePageMainViewController::chatLinkNewMessageAndCount);
    observe(kLoginSuccessNotification, &MessagePageMainViewController::loginSucceeded);
}

void MessagePageMainViewController::chatLinkNewMessageAndCount(const fnd::Notification& notification) {
    if (notification.object.isDictionary()) changeUnReadCountPtpmsg(intValueForKey(notification.object, "count"));
}

void MessagePageMainViewController::loginSucceeded(const fnd::Notification&) { loadUnReadCount(); }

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
    QAVNetworkUtil::sharedInstance()->getMsgHomeStart(
        0, isShowing_ ? 1 : 0,
        fnd::bindWeak(this, [](MessagePageMainViewController& self, int64_t, const std::string&,
                               const fnd::Value& data) {
            self.tpraise_ = intValueForKey(data, "tpraise");
            self.tpreply_ = intValueForKey(data, "tpreply");
            self.systemNotification_ = intValueForKey(data, "pmsg");
            self.changeUnReadCountPtpmsg(self.ptpmsg_);
            // Private messages wait on the server: one pull starts.
            if (longlongForKey(data, "ptpmsg") > 0)
                fnd::OperationQueue::currentQueue()->addOperation(PrivateChatOperation::newOperation());
            fnd::NotificationCenter::defaultCenter().post(
                kMainTableBarViewControllerHint, {},
                fnd::Value::dict({{"location", 1}, {"number", intValueForKey(data, "zdnew")}}));
        }),
        nullptr);
    const int64_t uid = fnd::UserDefaults::standard()->integerForKey("selfuid");
    QAVDatabaseUtil::sharedInstance()->loadChatLinkOnly123UnreadMessageCountForUID(
        uid, fnd::bindWeak(this, [](MessagePageMainViewController& self, int32_t count) {
            self.changeUnReadCountPtpmsg(count);
        }));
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
