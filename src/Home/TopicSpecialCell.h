#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Post.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One post of a post special topic: its first picture, title (two lines at most), author, circle,
// replies and likes. The author's head and the circle name go to the page's callbacks.
class TopicSpecialCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TopicSpecialCell";
    using CircleAction = std::function<void(const ZoomSummary&)>;
    using UserAction = std::function<void(const User&)>;

    static std::shared_ptr<TopicSpecialCell> create();
    TopicSpecialCell();

    void setupTopicSpecialCell(const Post& post);
    // The row's height for the post in a list W wide.
    static int32_t topicSpecialCellHeight(const Post& post, double W);

    // Runs with the post's `community` (the circle name's tap).
    void setFromLabAction(CircleAction f) { fromLabAction_ = std::move(f); }
    void fromAction();
    // Runs with the post's `user` (the head's tap).
    void setUserHeadImageViewAction(UserAction f) { userHeadImageViewAction_ = std::move(f); }
    void userHeadAction();

    // 0 while the picture shows, W when it takes no height.
    double firstImgAspect() const { return firstImgAspect_; }
    double replyLabWidth() const { return replyLabWidth_; }
    double praiseLabWidth() const { return praiseLabWidth_; }

private:
    void layoutRow(const Post& post);

    std::shared_ptr<ui::Label> titleLab_, userNameLab_, communityLab_, replyLab_, praiseLab_, replyCaption_, praiseCaption_;
    std::shared_ptr<ui::ImageView> bigImageView_, userHeadImageView_;
    std::shared_ptr<ui::View> userMessageView_;
    double firstImgAspect_ = 0, replyLabWidth_ = 0, praiseLabWidth_ = 0;
    ZoomSummary community_;
    User user_;
    CircleAction fromLabAction_;
    UserAction userHeadImageViewAction_;
};

}  // namespace zarv
