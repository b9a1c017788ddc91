#pragma once

#include <cstdint>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/Reply.h"
#include "Widgets/ListController.h"

namespace zarv {

// The signed-in user's comment lists: mode 0 "回复我的" (replies to the user, 20 a page; plain init
// leaves this mode), mode 1 "我的评论" (the user's own comments, 10 a page, deletable by swiping).
// A row opens the commented post; its avatar and the answered name open user pages; its reply
// button answers the comment.
//
// A deletion takes the row and one off the total at once; when the server refuses it, both come
// back, unless the list was loaded again meanwhile (it shows the server's comments then).
class HuiTieViewController : public QAVBaseViewController {
public:
    static constexpr uint64_t kFromReplies = 14;

    HuiTieViewController();

    void viewDidLoad() override;

    // Mode 1 lists the signed-in user's comments, mode 0 the replies to them (the id is not used).
    void setHuiTieEnum(uint32_t mode, int64_t someUID) {
        myEnum_ = mode;
        someUID_ = someUID;
    }
    uint32_t myEnum() const { return myEnum_; }
    const ListController<Reply>& list() const { return list_; }

    void sendReplyDic(const fnd::Value& record, const std::string& content);

private:
    TableSection replies();
    void reply(const fnd::Value& record);
    void openUser(const fnd::Value& user);
    void deleteReply(int64_t row);

    uint32_t myEnum_ = 0;
    int64_t someUID_ = 0;
    ListController<Reply> list_;
};

}  // namespace zarv
