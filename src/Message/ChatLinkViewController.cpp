/*
 * Shows the signed-in user's conversation rows and keeps the table in step with messageArray_.
 * Appearances, pulls and row-change notifications end in loadLinkMessage, whose reply replaces the
 * whole array and redraws. A deletion runs the other way round: the store goes first, and its
 * reply takes the row out of the array and the table. Because a reload can come between the swipe
 * and that reply, a row being deleted is tracked by its peer id and not by its index.
 */
#include "Message/ChatLinkViewController.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Category/ViewFrame.h"
#include "Message/ChatLinkCell.h"
#include "Message/MessageInfoOperation.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/QAVDatabaseUtil.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/OperationQueue.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {
constexpr const char* kConversationDeleteFailedText = "删除失败，请稍后再试";
}  // namespace

void ChatLinkViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    observe(kChatLinkUpDateNotification, &ChatLinkViewController::linksChanged);
    if (auto bar = headNavigationView()) {
        bar->setTitle("我的通知");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    // The table covers the whole view, so its rows are inset by the bar's bottom edge, cut to a
    // whole number; without a bar the inset is 64.
    const int32_t top = headNavigationView() ? static_cast<int32_t>(bottom(*headNavigationView())) : 64;
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = view()->bounds(), .separators = true, .insetTop = top,
                                     .startAtTop = true});
    myTableView_->setSeparatorColor(Palette::hairline);
    myTableView_->registerCell<ChatLinkCell>();
    // The empty state has to exist before the first reply, since loadLinkMessage's callback
    // reports to it.
    emptyState_ = EmptyState(fnd::weakSelfAs<QAVBaseViewController>(this),
                             {.waiting = {"无相关信息", "没有搜聊天记录"}, .look = EmptyState::Look::Plain});
    emptyState_.begin();
}

void ChatLinkViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    headerRereshing();
}

void ChatLinkViewController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    env().chatStore()->loadChatLinkUnreadMessageCountForUID(QAVLoginUtil::selfUid());
}

void ChatLinkViewController::btnLeft() {
    pop();
}

void ChatLinkViewController::linksChanged(const fnd::Notification&) { loadLinkMessage(); }

void ChatLinkViewController::headerRereshing() {
    // The fetch is only queued and loadLinkMessage does not wait for it, so this load may show the
    // rows as they stood before the new messages.
    fnd::OperationQueue::currentQueue()->addOperation(MessageInfoOperation::newOperation(environment()));
    loadLinkMessage();
}

void ChatLinkViewController::loadLinkMessage() {
    auto store = env().chatStore();
    store->loadChatLinkForUID(
        QAVLoginUtil::selfUid(),
        fnd::bindWeak(this, [](ChatLinkViewController& self, std::vector<std::shared_ptr<ChatLinkModel>> rows,
                               const std::optional<std::string>&) {
            // The array is replaced before reloadData, because the table takes its row count and
            // its cells from it.
            self.messageArray_ = std::move(rows);
            self.myTableView_->headerEndRefreshing();
            self.myTableView_->reloadData();
            self.emptyState_.loaded(self.messageArray_.empty());
        }));
    store->loadChatLinkUnreadMessageCountForUID(QAVLoginUtil::selfUid());
}

int64_t ChatLinkViewController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(messageArray_.size()); }

std::shared_ptr<ui::TableViewCell> ChatLinkViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    // The same bounds check guards selection and deletion, so a path that no longer fits the array
    // is harmless: with three rows, row 3 gets a plain cell here and is ignored there.
    if (path.row < 0 || path.row >= static_cast<int64_t>(messageArray_.size())) return std::make_shared<ui::TableViewCell>();
    auto cell = table.dequeue<ChatLinkCell>(path);
    cell->showChatLinkCellForChatLinkModel(*messageArray_[static_cast<size_t>(path.row)], env());
    return cell;
}

void ChatLinkViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int64_t>(messageArray_.size())) return;
    const auto& link = messageArray_[static_cast<size_t>(path.row)];
    // 1 is kChatLinkTypePrivate, the kind whose linkToId is a peer to chat with. A tap on another
    // kind does nothing.
    if (link->linkType() != 1) return;
    auto page = std::make_shared<PrivateSixinDetailViewController>();
    page->setTouid(link->linkToId());
    page->setToUserNick(link->linkNick());
    push(page);
}

void ChatLinkViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete || path.row < 0 ||
        path.row >= static_cast<int64_t>(messageArray_.size()))
        return;
    // The peer is read now because path may point at a different row, or at none, by the time the
    // store answers.
    const int64_t peer = messageArray_[static_cast<size_t>(path.row)]->linkToId();
    // A second swipe while the store deletes the row asks nothing more.
    if (!deleting_.insert(peer).second) return;
    env().chatStore()->deleteChatLinkForMeUID(
        QAVLoginUtil::selfUid(), peer,
        fnd::bindWeak(this, [peer](ChatLinkViewController& self, const std::optional<std::string>& error) {
            // Cleared before the error is looked at, so a row whose deletion failed can be swiped
            // again.
            self.deleting_.erase(peer);
            if (error) {
                // The store's error names its table; the person is told what happened.
                self.showProgressViewWithText(kConversationDeleteFailedText, kProgressError);
                return;
            }
            self.rowDeleted(peer);
        }));
}

// The store has deleted the row of peer: it leaves the list where it stands now (a reload may
// have moved it, or taken it out already).
void ChatLinkViewController::rowDeleted(int64_t peer) {
    // A row is unique per owner and peer, so the first match is the one deleted.
    const auto found = std::find_if(messageArray_.begin(), messageArray_.end(),
                                    [peer](const std::shared_ptr<ChatLinkModel>& link) { return link->linkToId() == peer; });
    if (found == messageArray_.end()) return;
    // The index is worked out before erase, which invalidates found.
    const auto row = static_cast<int64_t>(found - messageArray_.begin());
    messageArray_.erase(found);
    // The array has already shrunk here, so numberOfRows agrees with the deletion the table
    // animates. With the third of five rows gone, the table removes row 2 and counts four. When
    // the last remaining row goes, the table is reloaded instead.
    if (!messageArray_.empty()) myTableView_->deleteRows({ui::IndexPath::forRow(row, 0)}, ui::TableViewRowAnimation::Left);
    else myTableView_->reloadData();
    emptyState_.changed(messageArray_.empty());
}

}  // namespace zarv
