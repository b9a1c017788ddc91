#pragma once

#include <functional>
#include <memory>

#include "Core/Post.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// Two related posts side by side: picture (a video's cover with a badge), title; a tap hands the
// record to the page.
class TieZiOtherTopicCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiOtherTopicCell";
    using PostAction = std::function<void(const Post&)>;

    static std::shared_ptr<TieZiOtherTopicCell> create();
    TieZiOtherTopicCell();

    // The second post may be missing (an odd last row): its half stays empty.
    void setupTieZiOtherTopicCellDic1(const Post& first, const Post& second);
    static int32_t tieZiOtherTopicCellHeight(double W);
    void setActionOtherTopicBtn(PostAction f) { actionOtherTopicBtn_ = std::move(f); }
    void actionTopic1();
    void actionTopic2();


private:
    static void setupMessage(const Post& record, const std::shared_ptr<ui::View>& card,
                             ui::ImageView& videoIcon, ui::ImageView& picture, ui::Label& title);

    std::shared_ptr<ui::ImageView> topicImageView1_, videoIconView1_;
    std::shared_ptr<ui::Label> topicLab1_;
    std::shared_ptr<ui::View> topicView2_;
    std::shared_ptr<ui::ImageView> topicImageView2_, videoIconView2_;
    std::shared_ptr<ui::Label> topicLab2_;
    Post topic1_, topic2_;
    PostAction actionOtherTopicBtn_;
};

}  // namespace zarv
