#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/MessageHomeReply.h"
#include "Core/NoticeEntry.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RecordLoad.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

// Posted by the chat store with object {chatModel, count}: the notice conversation's unread count.
inline constexpr const char* kChatLinkNewMessageAndCount = "ChatLinkNewMessageAndCount";

// The message centre: one page for the whole process. It owns the app-wide unread total (replies
// + likes + the notice conversation's unread messages + system notices) and announces every new
// total with MessagePageUnReadCountChange, object {unReadCount}. The page shows the three counter
// rows (replies, likes, the notice conversation) above the server's notices of one reply; a row
// tap clears its count (the total follows at the next reload) and opens its page.
class MessagePageMainCell;
class QAVTableView;

class MessagePageMainViewController : public QAVBaseViewController,
                                      public ui::TableViewDataSource,
                                      public QAVTableViewRefreshDelegate {
public:
    // A new centre that follows the sign-ins and the chat's conversations from now on. The app has
    // one, the shell's (MessageRoutes::messageCentre).
    static std::shared_ptr<MessagePageMainViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Reloads the counts: the server's message home (start 0) and the chat store's notice count;
    // each answer announces the new total. Only the latest reload's answers count, and a cached
    // copy never replaces the server's counts. A failed server request announces nothing, and
    // neither does an answer for a user who is no longer the one signed in. A home reply reporting
    // waiting private messages (`ptpmsg` > 0) starts one pull. Signing out sets every count to 0.
    void loadUnReadCount();
    void headerRereshing() override { loadUnReadCount(); }
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return false; }

    int64_t numberOfSections(ui::TableView&) override { return 2; }
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    const RecordList<NoticeEntry>& messageArray() const { return messageArray_; }
    void loadUnReadCountNewTpraise(int32_t count);
    void loadUnReadCountNewTpreply(int32_t count);
    void loadUnReadCountNewSystemNotification(int32_t count);

    int32_t showUnReadNumber() const { return showUnReadNumber_; }
    int32_t tpraise() const { return tpraise_; }
    int32_t tpreply() const { return tpreply_; }
    int32_t systemNotification() const { return systemNotification_; }
    int64_t ptpmsg() const { return ptpmsg_; }
    bool isShowing() const { return isShowing_; }

private:
    // Sets the notice conversation's count, recomputes the total and announces it.
    void changeUnReadCountPtpmsg(int64_t count);
    void installObservers();
    void chatLinkNewMessageAndCount(const fnd::Notification& notification);
    void loginSucceeded(const fnd::Notification& notification);
    void signedOut(const fnd::Notification& notification);
    void homeArrived(const MessageHomeReply& data);
    void reloadCounters();

    // The message home of the signed-in user, keyed by the user: only the latest request's
    // answers count, and a cached copy never replaces the server's counts of the same user (it
    // holds none of what was read since).
    RecordLoad<MessageHomeReply> home_;
    int32_t tpraise_ = 0;
    int32_t tpreply_ = 0;
    int64_t ptpmsg_ = 0;
    int32_t systemNotification_ = 0;
    int32_t showUnReadNumber_ = 0;
    bool isShowing_ = false;
    RecordList<NoticeEntry> messageArray_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<MessagePageMainCell> mainCells_[3];
};

}  // namespace zarv
