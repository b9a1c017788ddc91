#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// Posted by the chat store with object {chatModel, count}: the notice conversation's unread count.
inline constexpr const char* kChatLinkNewMessageAndCount = "ChatLinkNewMessageAndCount";

// The message centre: one page for the whole process. It owns the app-wide unread total (replies
// + likes + the notice conversation's unread messages + system notices) and announces every new
// total with MessagePageUnReadCountChange, object {unReadCount}. This form carries the counts;
// the rows and the notice list come with the page's full build.
class MessagePageMainViewController : public QAVBaseViewController {
public:
    // Made on first use; dropped with the process state. Creating it also lets the navigation
    // bars' badges ask it for a reload.
    static std::shared_ptr<MessagePageMainViewController> sharedInstance();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Reloads the counts: the server's message home (start 0) and the chat store's notice count;
    // each answer announces the new total. A failed server request announces nothing. A home
    // reply reporting waiting private messages (`ptpmsg` > 0) starts one pull.
    void loadUnReadCount();
    void loadUnReadCountNewTpraise(int32_t count);
    void loadUnReadCountNewTpreply(int32_t count);
    void loadUnReadCountNewSystemNotification(int32_t count);
    // Sets the notice conversation's count, recomputes the total and announces it.
    void changeUnReadCountPtpmsg(int64_t count);

    int32_t showUnReadNumber() const { return showUnReadNumber_; }
    int32_t tpraise() const { return tpraise_; }
    int32_t tpreply() const { return tpreply_; }
    int64_t ptpmsg() const { return ptpmsg_; }
    int32_t systemNotification() const { return systemNotification_; }
    bool isShowing() const { return isShowing_; }

private:
    void installObservers();
    void chatLinkNewMessageAndCount(const fnd::Notification& notification);
    void loginSucceeded(const fnd::Notification& notification);

    int32_t tpraise_ = 0;
    int32_t tpreply_ = 0;
    int64_t ptpmsg_ = 0;
    int32_t systemNotification_ = 0;
    int32_t showUnReadNumber_ = 0;
    bool isShowing_ = false;
};

}  // namespace zarv
