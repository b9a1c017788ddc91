/*
 * Creates the replies, the actions and the foot bar of one page and connects them. The calls have
 * a fixed order: make() creates the two objects that addFootBar() and setPost() dereference
 * unchecked, and setPost() also needs the hint that addFootBar() creates. The callbacks bound here
 * between the parts are weak, so they keep no part alive.
 */
#include "Post/PostPageParts.h"

#include "Core/HeadNavigationView.h"
#include "Core/PostDetail.h"
#include "Core/QAVBaseViewController.h"
#include "foundation/BindWeak.h"

namespace zarv {

void PostPageParts::styleBar(HeadNavigationView& bar) {
    bar.changeStyle(kHeadNavigationStyleLight);
    bar.setupRightImage(ui::Image::named("更多橘色icon"));
}

void PostPageParts::make(QAVBaseViewController& page, const std::shared_ptr<ui::TableView>& tableView, int64_t topicId,
                         const Options& options) {
    // Kept for addFootBar(), which runs later and adds a colon for the prompt: "回帖" becomes "回帖:".
    replyWord_ = options.replyWord;
    // The page owns these parts, so a strong pointer back to it would form a cycle and neither
    // would be freed.
    auto host = fnd::weakSelfAs<QAVBaseViewController>(&page);
    replies_ = std::make_shared<PostReplies>(host, tableView, options.replySection, options.replyWord);
    replies_->setTopicId(topicId);
    actions_ = std::make_shared<PostActions>(host, tableView, options.likersSection, options.actions);
    actions_->setTopicId(topicId);
}

void PostPageParts::addFootBar(QAVBaseViewController& page, std::function<void()> commentTapped, std::string shareTitle,
                               std::string shareURL, std::function<ui::ImagePtr()> sharePicture) {
    // The size is read once, so the page's view needs its height by now: 667 points put the bar's
    // top at 618.
    const ui::Rect bounds = page.view()->bounds();
    foot_ = PostFootBar::make(bounds.width(), bounds.height() - PostFootBar::kHeight, replyWord_ + ":",
                              fnd::bindWeak(replies_.get(), &PostReplies::gotoHuiTie), std::move(commentTapped));
    page.view()->addSubview(foot_.view);
    // The badge counts the replies sent from the page too.
    replies_->setTotalChanged(
        fnd::bindWeak(foot_.commentHint.get(), [](QAVReadHintView& hint, int64_t total) { hint.setNumberInt(total); }));
    actions_->setLikeViews(foot_.likeHolder, foot_.likeButton);
    actions_->addShareStrip(*page.headNavigationView());
    actions_->setShareContent(std::move(shareTitle), std::move(shareURL), std::move(sharePicture));
}

void PostPageParts::setPost(const PostDetail& detail, const std::string& title, int64_t replyTotal) {
    const Post topic = detail.post();
    // Replaces the title and address given to addFootBar(); the picture source is not passed
    // again.
    actions_->setShareText(title, detail.shareURL());
    actions_->setPost(detail.praise(), topic.praiseCount(), topic.collectState(), topic.author(), topic);
    replies_->setReplies(detail.replies(), replyTotal);
    // Sets the badge directly, without relying on setReplies() to report a change of the total.
    foot_.commentHint->setNumberInt(replyTotal);
}

}  // namespace zarv
