#include "Message/MessagePageMainViewController.h"

#include <algorithm>
#include <climits>

#include "Core/AppEnvironment.h"
#include "Core/BannerJumpRunner.h"
#include "Core/MainTabBarPage.h"
#include "Core/NetworkResultBlock.h"
#include "Core/NoticeEntry.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Core/ProfileRoutes.h"
#include "Message/GouZarvViewController.h"
#include "Message/MessageInfoOperation.h"
#include "Message/MessagePageMainCell.h"
#include "Message/PrivateChatOperation.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/ZoomMessageCell.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "ui/NavigationController.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/UserDefaults.h"

namespace zarv {

std::shared_ptr<MessagePageMainViewController> MessagePageMainViewController::create() {
    auto made = std::make_shared<MessagePageMainViewController>();
    made->installObservers();
    return made;
}

void MessagePageMainViewController::installObservers() {
    home_.setHooks({.show = fnd::bindWeak(this, &MessagePageMainViewController::homeArrived),
                    .callFailed = fnd::bindWeak(this, [](MessagePageMainViewController& self) {
                        if (self.myTableView_) self.myTableView_->headerEndRefreshing();
                    })});
    observe(kChatLinkNewMessageAndCount, &MessagePageMainViewController::chatLinkNewMessageAndCount);
    observe(kLoginSuccessNotification, &MessagePageMainViewController::loginSucceeded);
    observe(QAVLoginOutNotification, &MessagePageMainViewController::signedOut);
}

void MessagePageMainViewController::chatLinkNewMessageAndCount(const fnd::Notification& notification) {
    if (notification.object.isDictionary()) changeUnReadCountPtpmsg(intValueForKey(notification.object, "count"));
}

void MessagePageMainViewController::loginSucceeded(const fnd::Notification&) { loadUnReadCount(); }

// The counts were the user's who left: none is anyone's now.
void MessagePageMainViewController::signedOut(const fnd::Notification&) {
    // An answer still out counts for the user who asked it: nobody's now.
    home_.cancel();
    if (myTableView_) myTableView_->headerEndRefreshing();
    tpraise_ = 0;
    tpreply_ = 0;
    systemNotification_ = 0;
    changeUnReadCountPtpmsg(0);
}

void MessagePageMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("消息");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    messageArray_ = RecordList<NoticeEntry>();
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = view()->bounds(), .insetTop = 65, .startAtTop = true});
    myTableView_->registerCell<ZoomMessageCell>();
    const char* icons[] = {"我的跟帖", "我的赞", "我的聊天"};
    const char* titles[] = {"回复我的", "收到的赞", "我的通知"};
    for (int i = 0; i < 3; ++i) mainCells_[i] = MessagePageMainCell::create(icons[i], titles[i]);
}

int64_t MessagePageMainViewController::numberOfRows(ui::TableView&, int64_t section) {
    if (section == 0) return 3;
    if (section == 1) return static_cast<int64_t>(messageArray_.size());
    return 0;
}

std::shared_ptr<ui::TableViewCell> MessagePageMainViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    if (path.section == 0 && path.row >= 0 && path.row < 3) {
        auto& cell = mainCells_[path.row];
        const int64_t counts[] = {tpreply_, tpraise_, ptpmsg_};
        cell->hint()->setNumberInt(counts[path.row]);
        return cell;
    }
    auto cell = table.dequeue<ZoomMessageCell>(path);
    cell->setupZoomMessageCell(messageArray_.at(static_cast<size_t>(path.row)));
    return cell;
}

double MessagePageMainViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
    if (path.section == 0) return MessagePageMainCell::kHeight;
    return ZoomMessageCell::zoomMessageCell(messageArray_.at(static_cast<size_t>(path.row)), table.bounds().width());
}

void MessagePageMainViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.section == 0) {
        std::shared_ptr<ui::ViewController> page;
        if (path.row == 0) {
            // The count goes with the tap; the total follows at the next reload.
            tpreply_ = 0;
            mainCells_[0]->hint()->setNumberInt(0);
            page = env().profileRoutes().repliesPage();
        } else if (path.row == 1) {
            tpraise_ = 0;
            mainCells_[1]->hint()->setNumberInt(0);
            page = std::make_shared<GouZarvViewController>();
        } else {
            auto chat = std::make_shared<PrivateSixinDetailViewController>();
            chat->setTouid(kNoticeChatUID);
            chat->setToUserNick(std::string("我的通知"));
            page = chat;
        }
        push(page);
        return;
    }
    const NoticeEntry notice = messageArray_.at(static_cast<size_t>(path.row));
    if (!notice.exists() || notice.value().entries().empty()) {
        showProgressViewWithText("信息错误", kProgressError);
        return;
    }
    BannerJumpRunner::run(*this, notice.type(), notice.item(), notice.share(), BannerJumpRunner::PushOn::Page);
}

void MessagePageMainViewController::reloadCounters() {
    if (myTableView_) myTableView_->reloadSections({0}, ui::TableViewRowAnimation::None);
}

void MessagePageMainViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    isShowing_ = true;
    loadUnReadCountNewSystemNotification(0);
    if (auto bar = headNavigationView()) bar->changeStyle(kHeadNavigationStyleLight);
    loadUnReadCount();
    fnd::OperationQueue::currentQueue()->addOperation(MessageInfoOperation::newOperation(environment()));
}

void MessagePageMainViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    isShowing_ = false;
}

void MessagePageMainViewController::loadUnReadCount() {
    const int64_t uid = env().selfUid();
    auto call = home_.start(uid);
    env().network()->getMsgHomeStart(0, isShowing_ ? 1 : 0, call.replies([](const fnd::Value& data) { return MessageHomeReply(data); }),
                                     call.failure());
    env().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(
        uid, fnd::bindWeak(this, [uid](MessagePageMainViewController& self, int32_t count) {
            if (self.env().selfUid() == uid) self.changeUnReadCountPtpmsg(count);
        }));
}

void MessagePageMainViewController::homeArrived(const MessageHomeReply& data) {
    tpraise_ = data.tpraise();
    tpreply_ = data.tpreply();
    systemNotification_ = data.pmsg();
    changeUnReadCountPtpmsg(ptpmsg_);
    // Private messages wait on the server: one pull starts.
    if (data.ptpmsg() > 0)
        fnd::OperationQueue::currentQueue()->addOperation(PrivateChatOperation::newOperation(environment()));
    env().notifications().post(
        kMainTableBarViewControllerHint, {}, fnd::Value::dict({{"location", 1}, {"number", data.zdnew()}}));
    messageArray_ = RecordList<NoticeEntry>(data.datas());
    if (myTableView_) {
        myTableView_->reloadData();
        myTableView_->headerEndRefreshing();
    }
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
    reloadCounters();
    // Counts come from the server; the sum is taken wide and kept within the 32-bit total.
    const int64_t total = int64_t{tpreply_} + tpraise_ + static_cast<int32_t>(ptpmsg_) + systemNotification_;
    showUnReadNumber_ = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    env().notifications().post(kMessagePageUnReadCountChange, fnd::Value::dict({{"unReadCount", showUnReadNumber_}}));
}

}  // namespace zarv
