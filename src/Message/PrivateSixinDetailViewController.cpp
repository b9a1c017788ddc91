/*
 * Shows one conversation as a table over messageArray_, which is kept oldest first so that a table
 * row is also an index into it. The chat store is the source of the list: the page reads its
 * newest rows at the start and again on the peer's notifications, and reads older pages when the
 * list is pulled down. Pushed messages are the exception, going straight onto the end. Sending
 * hands an operation to a queue and adds no row here; the row comes with a later reload. Store
 * answers are bound weakly to the page, so one that arrives after the page is gone does nothing to
 * it.
 */
#include "Message/PrivateSixinDetailViewController.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>
#include <unordered_set>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Category/TimeStamp.h"
#include "Message/ChatLinkModel.h"
#include "Message/ChatLinkViewController.h"
#include "Message/LY_UnifiedChatInputBoxView.h"
#include "Message/PrivateChatSendOperation.h"
#include "Message/QAVChatActShareCell.h"
#include "Message/QAVChatMessageCardCell.h"
#include "Message/QAVChatMessageGroupPicCell.h"
#include "Message/QAVChatMessageGroupSoundCell.h"
#include "Message/QAVChatMessageGroupTextCell.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/QAVSoundPlayManager.h"
#include "Category/SafeAccess.h"
#include "Widgets/Palette.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ShowConfirm.h"
#include "Widgets/ViewOptions.h"
#include "foundation/RunLoop.h"
#include "foundation/BindWeak.h"
#include "foundation/OperationQueue.h"
#include "ui/Animation.h"
#include "ui/EditMenu.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

// The peer id is part of the name, so an open page hears the pushes of its own conversation only:
// peer 42 gives "GetNewOneMessageWhitPrivate_42". A poster has to build the same string, which is
// why this is public and static.
std::string PrivateSixinDetailViewController::pushedMessageNotificationName(int64_t peer) {
    return "GetNewOneMessageWhitPrivate_" + std::to_string(peer);
}

int64_t PrivateSixinDetailViewController::selfUid() const { return QAVLoginUtil::selfUid(); }

int32_t PrivateSixinDetailViewController::heightFor(const PrivateChatMessageModel& m, double W) {
    // The choice by type has to match the one in cellForRow, or a row is laid out with another
    // cell's height. In both, a type that is not listed falls through to the text cell. Text and
    // card list heights depend on the message and the width; the others are fixed per cell class.
    const int32_t type = m.messageType();
    if (isChatPictureType(type)) return QAVChatMessageGroupPicCell::returnCellHeight();
    if (type == kChatMessageTypeVoice) return QAVChatMessageGroupSoundCell::returnCellHeight();
    if (type == kChatMessageTypeCardList) return QAVChatMessageCardCell::QAVChatMessageCardCellHeight(m, W);
    if (type == kChatMessageTypeShareCard) return QAVChatActShareCell::QAVChatActShareCardCellHeight();
    return QAVChatMessageGroupTextCell::returnCellHeight(m.content(), W);
}

// ---- building

void PrivateSixinDetailViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // pUser_ only fills gaps: a peer id or nick set by the opener wins. This comes before the
    // observers below are added, because their names contain touid_.
    if (pUser_) {
        if (touid_ == 0) touid_ = pUser_->UID();
        if (!toUserNick_) toUserNick_ = pUser_->nick();
    }
    const ui::Rect page = view()->bounds();
    view()->setBackgroundColor(Palette::groupBackground);
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        if (toUserNick_) bar->setTitle(*toUserNick_);
    }

    // This frame, with y at 0, is the table's rest position. changeTableViewBottom later slides it
    // up by a negative y and leaves its size alone, apart from cutting the height to whole points.
    myTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, page.width(), page.height() - 44});
    myTableView_->setAccessibilityIdentifier("page.list");
    myTableView_->setBackgroundColor(ui::Color::clear());
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, page.width(), 65}));
    myTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, page.width(), 5}));
    myTableView_->setScrollIndicatorInsets({60, 0, 0, 0});
    // The page owns the table, so the table gets weak pointers back. Strong ones would keep the
    // two alive through each other.
    auto self = fnd::weakSelfAs<PrivateSixinDetailViewController>(this);
    myTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    myTableView_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // These are the classes cellForRow dequeues. A new kind of row needs an entry here as well as
    // a branch there and in heightFor.
    registerCells<QAVChatMessageGroupTextCell, QAVChatMessageGroupPicCell, QAVChatMessageGroupSoundCell, QAVChatMessageCardCell,
                  QAVChatActShareCell>(*myTableView_);
    // Index 0 puts the list beneath whatever subviews the page already has.
    view()->insertSubview(myTableView_, 0);

    // Lies over the list while the input bar is raised; changeTableViewBottom shows and hides it.
    // A tap then goes to the bar's cleanAll instead of to a row.
    touchView_ = kitView(*view(), {.frame = {0, 45, page.width(), page.height()}});
    touchView_->setHidden(true);
    touchView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PrivateSixinDetailViewController& self, ui::GestureRecognizer&) {
            if (self.unifiedInputBoxView_) self.unifiedInputBoxView_->cleanAll();
        })));

    // The first three names carry the peer id, the sound one does not. showNormal reloads and
    // leaves a reader who has scrolled up where they are, while showDown always asks for the end
    // of the list.
    observe("GetNewMessageWhitPrivate_" + std::to_string(touid_), &PrivateSixinDetailViewController::showNormal);
    observe(PrivateChatSendOperation::showDownNotificationName(touid_), &PrivateSixinDetailViewController::showDown);
    observe(pushedMessageNotificationName(touid_), &PrivateSixinDetailViewController::pushedMessage);
    observe(QAVSoundPlayManager::kSoundPlayOver, &PrivateSixinDetailViewController::soundPlayOver);

    // The test is whether a list was handed over, not whether it holds anything: an empty array
    // also takes the storing path, whose callback then makes the first load.
    if (carryMessages_.value().isArray()) storeCarried();
    else loadPrivateMessage(true);
    env().chatStore()->loadChatLinkUnreadMessageCountForUID(selfUid());
}

void PrivateSixinDetailViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    // The page can appear more than once, for example after a page above it is popped. The bar is
    // built the first time and kept, while the keyboard registration and the read mark are
    // repeated on each appearance.
    if (!unifiedInputBoxView_) {
        auto self = fnd::weakSelfAs<PrivateSixinDetailViewController>(this);
        unifiedInputBoxView_ = LY_UnifiedChatInputBoxView::initWithEnum(environment(), 0, self, touid_, 0);
        view()->addSubview(unifiedInputBoxView_);
    }
    unifiedInputBoxView_->addKeyboardNotification();
    setupRead();
}

void PrivateSixinDetailViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // Messages that arrived while the page was open came after the mark made in viewWillAppear, so
    // the conversation is marked once more on the way out.
    setupRead();
}

void PrivateSixinDetailViewController::btnLeft() {
    auto nav = navigationController();
    if (!nav) return;
    // Goes back to the first conversation list in the stack and drops every page above it: from
    // list, other page, this page, one tap lands on the list. Without a list in the stack it goes
    // back a single page.
    for (const auto& page : nav->viewControllers()) {
        if (std::dynamic_pointer_cast<ChatLinkViewController>(page)) {
            nav->popToViewController(page, true);
            return;
        }
    }
    nav->popViewController(true);
}

// ---- loading

void PrivateSixinDetailViewController::loadPrivateMessage(bool showDown) {
    // Reads at least as many rows as are shown, so a reload does not throw away older pages
    // already pulled in: 45 shown reads 45, 3 shown reads 20. When a new message has been stored
    // meanwhile, the newest 45 no longer include the oldest row shown, and the top of the list
    // moves.
    const int64_t size = std::max<int64_t>(kPageSize, static_cast<int64_t>(messageArray_.size()));
    env().chatStore()->loadPrivateChatMessageForSelfUID(
        selfUid(), touid_, 0, size,
        fnd::bindWeak(this, [showDown](PrivateSixinDetailViewController& self,
                                       std::vector<std::shared_ptr<PrivateChatMessageModel>> rows) {
            // An empty answer leaves the list as it is. Only a page set to greet reacts to it, by
            // writing the first message itself.
            if (!rows.empty()) {
                self.replaceMessages(std::move(rows));
                self.updateMyTableViewAndSowDown(showDown);
            } else if (self.isZinxun_) {
                self.greet();
            }
        }));
}

// The messages are the main thread's: the store and the chat channel answer there.
void PrivateSixinDetailViewController::replaceMessages(std::vector<std::shared_ptr<PrivateChatMessageModel>> newestFirst) {
    assert(fnd::RunLoop::isMainThread());
    // The store answers newest first and the table needs oldest first, so the rows are taken from
    // the back: m3, m2, m1 becomes m1, m2, m3.
    messageArray_.clear();
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) messageArray_.push_back(std::move(*it));
}

void PrivateSixinDetailViewController::loadPrivateMessageMoreWihtCount(int64_t) {
    // One pull is served at a time. The flag is set here and cleared at the end of
    // olderPageArrived, so it also covers a page that has to be read again. The count passed in is
    // not used.
    if (loadMoerIng_) return;
    loadMoerIng_ = true;
    loadOlderPage();
}

std::optional<ChatMessageKey> PrivateSixinDetailViewController::oldestShown() const {
    // No value means an empty list, and loadOlderPage then reads from the newest row instead of
    // below a key.
    if (messageArray_.empty()) return std::nullopt;
    return ChatMessageKey{messageArray_.front()->createTime(), messageArray_.front()->messageId()};
}

// The page is read below the oldest message shown, by its time and id, never at a count of rows:
// a message stored meanwhile (a send, a push not shown yet) does not shift it onto rows already
// shown.
void PrivateSixinDetailViewController::loadOlderPage() {
    const auto below = oldestShown();
    // The key the page was read below travels with the answer, so that olderPageArrived can tell
    // whether the top of the list changed in the meantime.
    auto arrived = fnd::bindWeak(this, [below](PrivateSixinDetailViewController& self,
                                               std::vector<std::shared_ptr<PrivateChatMessageModel>> older) {
        self.olderPageArrived(below, std::move(older));
    });
    auto store = env().chatStore();
    if (below) store->loadPrivateChatMessageForSelfUID(selfUid(), touid_, *below, kPageSize, std::move(arrived));
    else store->loadPrivateChatMessageForSelfUID(selfUid(), touid_, 0, kPageSize, std::move(arrived));
}

void PrivateSixinDetailViewController::olderPageArrived(std::optional<ChatMessageKey> readBelow,
                                                        std::vector<std::shared_ptr<PrivateChatMessageModel>> older) {
    assert(fnd::RunLoop::isMainThread());
    const auto oldest = oldestShown();
    const auto sameKey = [](const std::optional<ChatMessageKey>& a, const std::optional<ChatMessageKey>& b) {
        // Two empty keys count as equal, an empty and a filled one as different. The values are
        // compared only after both are known to be present.
        return a.has_value() == b.has_value() && (!a || (a->createTime == b->createTime && a->messageId == b->messageId));
    };
    if (!sameKey(oldest, readBelow)) {
        // A reload changed the oldest row while the page was out: joined here the page would
        // leave a gap or repeat rows. It is read again below the oldest row now shown.
        loadOlderPage();
        // loadMoerIng_ stays set here, since the new read still belongs to the same pull.
        return;
    }
    // Rows already on the page (a message pushed late that is older than the oldest row) stay
    // where they are.
    std::unordered_set<int64_t> shown;
    for (const auto& m : messageArray_) shown.insert(m->messageId());
    std::vector<std::shared_ptr<PrivateChatMessageModel>> added;
    // Walking backwards turns newest first into oldest first. Null rows are skipped, and because
    // insert also records the id, a message repeated within the page itself is added once.
    for (auto it = older.rbegin(); it != older.rend(); ++it)
        if (*it && shown.insert((*it)->messageId()).second) added.push_back(std::move(*it));
    messageArray_.insert(messageArray_.begin(), added.begin(), added.end());
    myTableView_->reloadData();
    // Row size - 1 is the last of the added rows, directly above the row that was first before.
    // With 20 added, row 19 goes to the top and the old first row is now row 20, so the reader
    // stays near the same place instead of jumping to the oldest message.
    if (added.size() > 1)
        myTableView_->scrollToRow({0, static_cast<int64_t>(added.size()) - 1}, ui::TableViewScrollPosition::Top, false);
    // Cleared even when nothing was added, so the next pull asks the store again.
    loadMoerIng_ = false;
}

void PrivateSixinDetailViewController::updateMyTableViewAndSowDown(bool showDown) {
    // Taken before the reload, because the test below asks where the reader stood in the old
    // content, not in the new.
    const double oldContentHeight = myTableView_->contentSize().height;
    myTableView_->reloadData();
    const double contentHeight = myTableView_->contentSize().height;
    const double tableHeight = myTableView_->bounds().height();
    // A list that fits the table is not scrolled. Otherwise it follows to the end when told to, or
    // when the reader was within kFollowMargin of the old end. With 1000 of old content in a table
    // of 600 the limit is 1000 - 600 - 50 = 350: an offset of 360 follows, 300 stays.
    if (contentHeight > tableHeight && !messageArray_.empty() &&
        (showDown || myTableView_->contentOffset().y > std::trunc(oldContentHeight) - tableHeight - kFollowMargin)) {
        myTableView_->scrollToRow({0, static_cast<int64_t>(messageArray_.size()) - 1}, ui::TableViewScrollPosition::Bottom,
                                  false);
    }
}

void PrivateSixinDetailViewController::showDown(const fnd::Notification&) { loadPrivateMessage(true); }

void PrivateSixinDetailViewController::showNormal(const fnd::Notification&) { loadPrivateMessage(false); }

// static_pointer_cast checks nothing at run time, so whoever posts under this name must put a
// PrivateChatMessageModel in sender, or leave it empty and pass a dictionary as the object.
void PrivateSixinDetailViewController::pushedMessage(const fnd::Notification& notification) {
    // The parser posts the stored record as the sender, the server's dictionary as the object.
    auto message = notification.sender ? std::static_pointer_cast<PrivateChatMessageModel>(notification.sender)
                                       : PrivateChatMessageModel::modelWithSeverDic(notification.object);
    if (!message) return;
    assert(fnd::RunLoop::isMainThread());
    // A message delivered twice shows once.
    for (const auto& m : messageArray_)
        if (m->messageId() == message->messageId()) return;
    // The message goes to the end whatever its time is; the next loadPrivateMessage puts the
    // store's order back.
    messageArray_.push_back(message);
    updateMyTableViewAndSowDown(false);
}

void PrivateSixinDetailViewController::soundPlayOver(const fnd::Notification&) {
    // The played state is changed in the store and the rows are read again from its callback, so
    // the reload comes after the change and not beside it.
    env().chatStore()->upDateSoundPlayingToPlayed(
        fnd::bindWeak(this, [](PrivateSixinDetailViewController& self, const std::optional<std::string>&) {
            self.loadPrivateMessage(false);
        }));
}

void PrivateSixinDetailViewController::greet() {
    auto hello = std::make_shared<PrivateChatMessageModel>();
    hello->setContent(std::string("我是Zarv顾问，请问有什么可以帮到您?"));
    // The peer is the sender and the signed-in user the receiver, so the greeting stands as a
    // message received. Once it is stored, later loads find a row and do not greet again.
    hello->setFromUserId(touid_);
    hello->setToUserId(selfUid());
    hello->setCreateTime(timeStamp());
    auto store = env().chatStore();
    store->addPrivateChatMessageForArray(
        {hello}, fnd::bindWeak(this, [hello](PrivateSixinDetailViewController& self, const std::optional<std::string>&) {
            self.messageArray_ = {hello};
            self.updateMyTableViewAndSowDown(true);
        }));
    // The link is made with the same user, type 1 and peer that setupRead matches on when it
    // clears the unread count.
    auto link = std::make_shared<ChatLinkModel>();
    link->setMeUID(selfUid());
    link->setLinkType(1);
    link->setLinkToId(touid_);
    store->addChatLinkForArray({link}, nullptr);
}

void PrivateSixinDetailViewController::storeCarried() {
    auto store = env().chatStore();
    std::vector<std::shared_ptr<PrivateUserMessageModel>> users;
    for (const User user : carryUsers_) users.push_back(PrivateUserMessageModel::modelWithSeverDic(user.value()));
    // A record that yields no model is left out of the batch.
    std::vector<std::shared_ptr<PrivateChatMessageModel>> messages;
    // The server's messages go to the chat store as they came.
    for (const ServerChatMessage message : carryMessages_)
        if (auto made = PrivateChatMessageModel::modelWithSeverDic(message.value())) messages.push_back(made);
    const int64_t peer = touid_;
    store->addPrivateUserMessageForArray(users, nullptr);
    // The first load waits for this callback. Started earlier, it could read the store before the
    // carried messages were in it and show an empty or incomplete list.
    store->addReceivedPrivateChatMessages(
        messages, fnd::bindWeak(this, [peer](PrivateSixinDetailViewController& self, const std::vector<QAVDatabaseUtil::Received>&) {
            self.loadPrivateMessage(true);
            self.env().chatStore()->upDateLinkContentForLinkType(1, peer, nullptr);
        }));
}

void PrivateSixinDetailViewController::setupRead() {
    const int64_t me = selfUid();
    const int64_t peer = touid_;
    auto store = env().chatStore();
    // The three steps are chained so that each starts after the one before has answered: messages
    // read, the link's unread set to 0, then the total counted again. Counting sooner could still
    // include this conversation. The callbacks hold the store and the ids, not the page, because
    // this also runs while the page is leaving.
    store->upDateReadStateForSelfUID(me, peer, [store, me, peer](const std::optional<std::string>&) {
        store->updateDatabaseForTableName(
            ChatTable::ChatLinkTable, fnd::Value::dict({{"meUID", me}, {"linkType", 1}, {"linkToId", peer}}),
            fnd::Value::dict({{"unread", 0}}),
            [store, me](const std::optional<std::string>&) { store->loadChatLinkUnreadMessageCountForUID(me); });
    });
}

// ---- sending

int64_t PrivateSixinDetailViewController::nextTime(bool picture) {
    // Starting past the newest loaded message keeps a new one below it even when this device's
    // clock is behind: with 9000 loaded and 7000 now, the time is 9001.
    const int64_t lastLoaded = messageArray_.empty() ? 0 : messageArray_.back()->createTime();
    int64_t time = std::max(lastLoaded + 1, timeStamp());
    if (picture) time += picSendTimeAdd_++;
    // Time stands still within a second, so the last issued value is what separates quick sends:
    // two texts at 7000 get 7000 and 7001. Two pictures there, the page's first, also get 7000 + 0
    // and 7000 + 1.
    time = std::max(time, lastIssued_ + 1);
    lastIssued_ = time;
    return time;
}

void PrivateSixinDetailViewController::sendMessageWhit(int kind, const std::string& data, const fnd::Value& other) {
    std::shared_ptr<PrivateChatSendOperation> op;
    switch (kind) {
    case kSendText: {
        // The ids that came with the text are the starting point, and the page's own replace them
        // when above 0. A popid of 5 with fromPopId_ 8 sends 8; with fromPopId_ 0 it sends 5.
        ChatSendContext context{longlongForKey(other, "popid"), longlongForKey(other, "aid")};
        if (fromPopId_ > 0) context.popId = fromPopId_;
        if (fromAId_ > 0) context.aId = fromAId_;
        op = PrivateChatSendOperation::initSendTextContent(environment(), data, touid_, nextTime(false), context);
        break;
    }
    case kSendPicture:
        op = PrivateChatSendOperation::initSendPicContent(environment(), data, touid_, nextTime(true));
        break;
    case kSendSound:
        op = PrivateChatSendOperation::initSendSoundContent(environment(), data, longlongForKey(other, "soundTime"), touid_,
                                                            nextTime(false));
        break;
    // An unknown kind sends nothing and uses up no send time.
    default:
        return;
    }
    fnd::OperationQueue::create("PrivateChatSend")->addOperation(op);
}

void PrivateSixinDetailViewController::sendAgain(const std::shared_ptr<PrivateChatMessageModel>& message) {
    // Held while the question is on screen, since the confirm callback gets no argument. Asking
    // about another message replaces it.
    sendPrivateModel_ = message;
    showConfirm("重发", "确定要重发词条信息吗?", "确定", fnd::bindWeak(this, &PrivateSixinDetailViewController::resendConfirmed));
}

void PrivateSixinDetailViewController::resendConfirmed() {
    auto m = sendPrivateModel_;
    if (!m) return;
    std::shared_ptr<PrivateChatSendOperation> op;
    // Each operation gets no data where sendMessageWhit passes some, and the message's own
    // createTime instead of a fresh nextTime. That time is its local id, so the resend stays tied
    // to the existing message rather than becoming a second one.
    switch (m->messageType()) {
    case kChatMessageTypeText:
        op = PrivateChatSendOperation::initSendTextContent(environment(), std::nullopt, m->toUserId(), m->createTime());
        break;
    case kChatMessageTypePicture:
        op = PrivateChatSendOperation::initSendPicContent(environment(), std::nullopt, m->toUserId(), m->createTime());
        break;
    case kChatMessageTypeVoice:
        // The 0 stands where a first send passes soundTime.
        op = PrivateChatSendOperation::initSendSoundContent(environment(), std::nullopt, 0, m->toUserId(), m->createTime());
        break;
    // Other types, such as card lists and share cards, cannot be sent again from here.
    default:
        return;
    }
    fnd::OperationQueue::create("PrivateChatSend")->addOperation(op);
}

bool PrivateSixinDetailViewController::canCopyRow(int64_t row) const {
    // The range is tested before the row is read, so callers may pass any number. Both the menu
    // and the copy itself go through this test.
    return row >= 0 && row < static_cast<int64_t>(messageArray_.size()) &&
           messageArray_[static_cast<size_t>(row)]->messageType() == kChatMessageTypeText;
}

void PrivateSixinDetailViewController::showCopyMenu(QAVChatMessageGroupTextCell& cell) {
    auto message = cell.baseModel();
    // The search compares pointers, not message ids. A cell whose model is no longer in the list
    // opens no menu.
    auto row = std::find(messageArray_.begin(), messageArray_.end(), message);
    if (row == messageArray_.end() || !canCopyRow(row - messageArray_.begin())) return;
    auto bubble = cell.qiPaoImageView();
    // The row it copies is looked up again on the tap: a reload may have moved it.
    ui::EditMenu::show({{"拷贝", fnd::bindWeak(this, [weakMessage = std::weak_ptr<PrivateChatMessageModel>(message)](
                                                       PrivateSixinDetailViewController& self) {
                           // The menu holds the message weakly, so an open menu does not keep
                           // alive one that a reload has dropped. In that case, or when the list
                           // now holds other objects, the tap copies nothing.
                           auto shown = weakMessage.lock();
                           auto at = std::find(self.messageArray_.begin(), self.messageArray_.end(), shown);
                           if (shown && at != self.messageArray_.end()) self.copyRow(at - self.messageArray_.begin());
                       })}},
                       bubble, bubble->bounds());
}

bool PrivateSixinDetailViewController::copyRow(int64_t row) {
    if (!canCopyRow(row)) return false;
    ui::Pasteboard::general().setString(messageArray_[static_cast<size_t>(row)]->content().value_or(""));
    return true;
}

// ---- the input bar's room

void PrivateSixinDetailViewController::changeTableViewBottom(int covered, double duration) {
    const double h = covered;
    // covered is a whole number, so h < 61 here and h <= 60 below draw the same line: at 60 the
    // bar counts as at rest, at 61 as raised.
    touchView_->setHidden(h < 61);
    const double W = myTableView_->bounds().width();
    const double T = std::trunc(myTableView_->bounds().height());
    const double content = myTableView_->contentSize().height;
    // The animation blocks hold the table itself, so they do not depend on the page still being
    // there.
    auto table = myTableView_;
    // Beginning from the current state lets a new height take over from a slide still running,
    // without a jump.
    const uint32_t options = ui::AnimationOptionBeginFromCurrentState | (7u << 16);
    if (h <= 60) {
        ui::Animation::animateWithDuration(duration, 0, options, [table, h, W, T] { table->setFrame({0, -h, W, T}); });
        return;
    }
    // Moves the table only as far as the last row needs. With T 600 and h 250, content of 300 ends
    // above the bar and the frame is left alone; content of 400 gives min(250, 250 - 600 + 400) =
    // 50, which puts its end at 350, right on the bar; content of 900 is capped at 250.
    if (content > T - h) {
        const double shift = std::min(h, h - T + content);
        ui::Animation::animateWithDuration(duration, 0, options, [table, shift, W, T] { table->setFrame({0, -shift, W, T}); });
        // Content taller than the table is also scrolled to its end: 900 in 600 gives an offset of
        // 300.
        if (content > T) table->setContentOffset({0, content - T}, true);
    }
}

// ---- table

int64_t PrivateSixinDetailViewController::numberOfRows(ui::TableView&, int64_t) {
    return static_cast<int64_t>(messageArray_.size());
}

std::shared_ptr<ui::TableViewCell> PrivateSixinDetailViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    // A path outside the list gets a plain cell, and heightForRow answers 0 for it, so a stale
    // path from the table does not index past the messages.
    if (path.row < 0 || path.row >= static_cast<int64_t>(messageArray_.size())) return std::make_shared<ui::TableViewCell>();
    const auto& m = messageArray_[static_cast<size_t>(path.row)];
    auto page = fnd::weakSelfAs<ui::ViewController>(this);
    const int32_t type = m->messageType();
    // A row of the cell's kind, handed the page, showing the message.
    const auto row = [&]<class Cell>(void (Cell::*show)(const std::shared_ptr<PrivateChatMessageModel>&)) {
        auto c = table.dequeue<Cell>(path);
        // A message row also wires its actions and its avatar's navigation.
        if constexpr (std::is_base_of_v<QAVChatMessageBaseCell, Cell>) c->setdelegate(page);
        else c->setDelegate(page);
        ((*c).*show)(m);
        return c;
    };
    std::shared_ptr<ui::TableViewCell> cell;
    if (isChatPictureType(type)) {
        cell = row(&QAVChatMessageGroupPicCell::showQAVChatMessagePrivatePicCellForModel);
    } else if (type == kChatMessageTypeVoice) {
        cell = row(&QAVChatMessageGroupSoundCell::showQAVChatMessagePrivateSoundCellForModel);
    } else if (type == kChatMessageTypeCardList) {
        cell = row(&QAVChatMessageCardCell::showQAVChatMessageCardFor);
    } else if (type == kChatMessageTypeShareCard) {
        cell = row(&QAVChatActShareCell::setUpQAVChatActShareCardCell);
    } else {
        // Cells are reused and keep their recognizers, so one is added only when there is none;
        // otherwise each reuse would stack another. It is tied to the cell, not the message:
        // showCopyMenu asks the cell what it shows at the time of the press.
        auto c = row(&QAVChatMessageGroupTextCell::showQAVChatMessagePrivateTextCellForModel);
        // The edit menu's one action on text rows: copy.
        if (c->contentView()->gestureRecognizers().empty())
            c->contentView()->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
                fnd::bindWeak(this, c.get(),
                              [](PrivateSixinDetailViewController& self, QAVChatMessageGroupTextCell& shown, ui::GestureRecognizer& g) {
                                  // A long press reports several states as it goes on; acting on
                                  // Began opens the menu once per press.
                                  if (g.state() == ui::GestureState::Began) self.showCopyMenu(shown);
                              })));
        cell = c;
    }
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return cell;
}

double PrivateSixinDetailViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int64_t>(messageArray_.size())) return 0;
    // heightFor runs when the table has no cached height for this path.
    return table.cachedRowHeight(path, [&] { return heightFor(*messageArray_[static_cast<size_t>(path.row)], table.bounds().width()); });
}

void PrivateSixinDetailViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    // A negative offset means the list was pulled past its top when the finger lifted.
    if (scrollView.contentOffset().y < 0 && !loadMoerIng_)
        loadPrivateMessageMoreWihtCount(static_cast<int64_t>(messageArray_.size()));
}

}  // namespace zarv
