#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/NetworkResultBlock.h"
#include "Core/RecordView.h"
#include "Core/Reply.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVBaseViewController;

// The replies section of a post page (the post detail page and the video post page): the rows
// with their heights, answering the post from the reply box or a reply from its row on the text
// input page, the local echo of a sent reply, the next 20 replies from the last row's more button
// and the comment button's jump to the first reply. Answering needs a signed-in user; the text of
// a failed send is offered again to the next input for the same target. The page owns it and
// hands it its list once loaded. Main thread only. The replies of other things (a campaign entry)
// come through a source of their own. It acts in the page's environment.
class PostReplies : public TieZiReplyCell_2Protocol,
                    public Environmental,
                    public std::enable_shared_from_this<PostReplies> {
public:
    // Where the replies come from and go to, when not a post's.
    struct Source {
        // Sends a reply; pid is the id of the reply answered, 0 for the post itself.
        std::function<void(int64_t pid, const std::string& text, NetworkResultBlock success, NetworkResultBlock failed)> send;
        // Asks for the replies from start; the answer holds them under "reply".
        std::function<void(int64_t start, NetworkResultBlock success, NetworkResultBlock failed)> more;
        // A reply sent while none is loaded is echoed (a post's waits for the list).
        bool echoWhenNoneLoaded = false;
        // An empty next page takes the more button away (a post's keeps it, to ask again).
        bool emptyPageEndsMore = false;
    };

    // page: the host (pushes, progress messages); tableView and section: where the rows are;
    // boxTitle: the title of the input page of the reply box ("回帖", "评论").
    PostReplies(const std::weak_ptr<QAVBaseViewController>& page, const std::shared_ptr<ui::TableView>& tableView,
                int64_t section, std::string boxTitle);

    void setTopicId(int64_t id) { topicId_ = id; }
    // Told the new count each time a reply sent from the page adds one (the comment badge).
    void setTotalChanged(std::function<void(int64_t total)> f) { totalChanged_ = std::move(f); }
    void setSource(Source source) { source_ = std::move(source); }
    int64_t topicId() const { return topicId_; }
    // The post reply's replies and count.
    void setReplies(const RecordList<Reply>& replies, int64_t total);

    const RecordList<Reply>& replyArray() const { return replyArray_; }
    int64_t replyTotal() const { return replyTotal_; }
    bool willShowMoreBtn() const { return willShowMoreBtn_; }
    size_t count() const;

    // The section's rows; W is the width of the list they lie in.
    double heightForRow(size_t row, double W) const;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath path);

    // The reply box.
    void gotoHuiTie();
    // A row's reply button.
    void replyToReply(const fnd::Value& record);
    void sendReplyDic(const fnd::Value& record, const std::string& content);
    // The last row's more button.
    void tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) override;
    // The comment button: the first reply scrolled to offsetBelowTop under the list's top and the
    // next replies asked for when few are loaded; the reply box when there is no reply row.
    void showPingLun(double offsetBelowTop);

private:
    void openTextInput(const fnd::Value& record, const std::string& title);
    void replySent(const fnd::Value& record, const std::string& content);
    void moreReplies(size_t loaded, const fnd::Value& data);
    void moreRepliesFailed(size_t loaded);
    void reloadRow(size_t row);

    std::weak_ptr<QAVBaseViewController> page_;
    std::weak_ptr<ui::TableView> tableView_;
    int64_t section_ = 0;
    std::string boxTitle_;
    int64_t topicId_ = 0;
    Source source_;
    // The replies shown, a list of the part's own.
    RecordList<Reply> replyArray_{fnd::Value::array()};
    int64_t replyTotal_ = 0;
    bool willShowMoreBtn_ = true;
    std::function<void(int64_t)> totalChanged_;
    std::optional<std::string> unsentText_;
    Reply unsentTarget_;
};

}  // namespace zarv
