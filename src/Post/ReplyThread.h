#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "App/NetworkResultBlock.h"
#include "App/QAVBaseViewController.h"
#include "Post/TieZiReplyCell_2.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

// The replies under a post or an entry, as one section of its page's table: the loaded replies
// and the server's total, the more button on the last row with the next page, answering the post
// or one reply through the text page (both behind the login gate), and the sent reply's echo. The
// page gives the section, the two requests and where a reply's author opens; it fills the thread
// with its first page and asks it for the section's rows.
class ReplyThread : public TieZiReplyCell_2Protocol, public std::enable_shared_from_this<ReplyThread> {
public:
    // Asks for the replies from `start`; the answer holds them under "reply".
    using MoreRequest = std::function<void(int64_t start, NetworkResultBlock success, NetworkResultBlock failed)>;
    // Sends a reply; `pid` is the id of the reply answered, 0 for the post itself.
    using SendRequest =
        std::function<void(int64_t pid, const std::string& text, NetworkResultBlock success, NetworkResultBlock failed)>;
    using OpenUser = std::function<void(int64_t uid)>;

    // The thread reaches the page and its table weakly.
    static std::shared_ptr<ReplyThread> create(const std::shared_ptr<QAVBaseViewController>& page,
                                               const std::shared_ptr<ui::TableView>& table, int64_t section,
                                               MoreRequest more, SendRequest send, OpenUser openUser);

    // The first page: the replies and the server's total (the page reloads its table).
    void takeFirstPage(const fnd::Value& replies, int64_t total);
    const fnd::Value& replyArray() const { return replyArray_; }
    int64_t replyTotal() const { return replyTotal_; }

    int64_t numberOfRows() const;
    double heightForRow(int64_t row) const;
    // Registers the reply row with the table.
    static void registerCell(ui::TableView& table);
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, int64_t row);

    // "回帖": answers the post; a row's reply button answers that reply ("回复").
    void replyToPost();
    void replyTo(const fnd::Value& record);
    void sendReplyDic(const fnd::Value& record, const std::string& content);
    void tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) override;

private:
    ReplyThread() = default;
    void openTextInput(const fnd::Value& record, const std::string& title);
    void replySent(const fnd::Value& record, const std::string& content);
    void moreReplies(size_t loaded, const fnd::Value& data);
    void reloadLastRow(size_t count);

    std::weak_ptr<QAVBaseViewController> page_;
    std::weak_ptr<ui::TableView> table_;
    int64_t section_ = 0;
    MoreRequest more_;
    SendRequest send_;
    OpenUser openUser_;
    fnd::Value replyArray_ = fnd::Value::array();
    int64_t replyTotal_ = 0;
    // Off only while the old last row is redrawn without its more button.
    bool willShowMoreBtn_ = true;
};

}  // namespace zarv
