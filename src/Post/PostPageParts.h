#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Post/PostFootBar.h"
#include "Widgets/PostActions.h"
#include "Widgets/PostReplies.h"
#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace zarv {

class HeadNavigationView;
class PostDetail;
class QAVBaseViewController;

// What a post page (the post detail page, the video post page) owns besides its own rows: the
// replies section, the actions on the post and the foot bar that drives them, wired to each
// other once. The reply box opens the reply page, the like button likes, and the comment badge
// counts the replies sent from the page. The page makes the parts when its view loads and hands
// them the post once loaded. Main thread only.
class PostPageParts {
public:
    struct Options {
        int64_t replySection = 0;
        int64_t likersSection = 0;
        // "回帖" or "评论": the title of the reply page and the reply box's prompt.
        std::string replyWord;
        PostActions::Options actions;
    };

    // The page's bar for a post: light, with the options button.
    static void styleBar(HeadNavigationView& bar);

    // The replies and the actions over the page's list, before the list asks for rows.
    void make(QAVBaseViewController& page, const std::shared_ptr<ui::TableView>& tableView, int64_t topicId,
              const Options& options);
    // The foot bar at the bottom of the page's view (the comment button does `commentTapped`) and,
    // when the products are online, the share strip on the page's bar; what a share carries
    // before the post is loaded.
    void addFootBar(QAVBaseViewController& page, std::function<void()> commentTapped, std::string shareTitle,
                    std::string shareURL, std::function<ui::ImagePtr()> sharePicture);
    // The loaded post: its likes and favourite, what its shares carry (`title`), its first replies
    // and their count on the badge.
    void setPost(const PostDetail& detail, const std::string& title, int64_t replyTotal);

    const std::shared_ptr<PostActions>& actions() const { return actions_; }
    const std::shared_ptr<PostReplies>& replies() const { return replies_; }
    const PostFootBar& foot() const { return foot_; }

    // The state pages show their openers and tests; empty before the parts are made.
    PraiseInfo praise() const { return actions_ ? actions_->praise() : PraiseInfo(); }
    int64_t praiseTotal() const { return actions_ ? actions_->praiseTotal() : 0; }
    int64_t collectType() const { return actions_ ? actions_->collectType() : 0; }
    RecordList<Reply> replyArray() const { return replies_ ? replies_->replyArray() : RecordList<Reply>(fnd::Value::array()); }
    int64_t replyTotal() const { return replies_ ? replies_->replyTotal() : 0; }
    bool willShowMoreBtn() const { return replies_ ? replies_->willShowMoreBtn() : true; }

private:
    std::string replyWord_;
    std::shared_ptr<PostActions> actions_;
    std::shared_ptr<PostReplies> replies_;
    PostFootBar foot_;
};

}  // namespace zarv
