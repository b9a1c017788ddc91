#pragma once

#include <functional>
#include <memory>

#include "Core/Post.h"
#include "foundation/Value.h"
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
    using DictAction = std::function<void(const fnd::Value&)>;

    static std::shared_ptr<TieZiOtherTopicCell> create();
    TieZiOtherTopicCell();

    void setupTieZiOtherTopicCellDic1(const fnd::Value& dic1, const fnd::Value& dic2);
    static int32_t tieZiOtherTopicCellHeight(double W);
    void setActionOtherTopicBtn(DictAction f) { actionOtherTopicBtn_ = std::move(f); }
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
    fnd::Value topic1Dic_, topic2Dic_;
    DictAction actionOtherTopicBtn_;
};

}  // namespace zarv
