#pragma once

#include <functional>
#include <memory>

#include "Core/BePraiseRecord.h"
#include "Core/User.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One like received: who liked (avatar, nick) and when, and the liked post's picture and title.
// Touching the person runs userViewAction with the liker, touching the post topicViewAction with
// the post.
class GouZarvCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "GouZarvCell";
    using UserAction = std::function<void(const User&)>;
    using TopicAction = std::function<void(const BePraiseRecord::Topic&)>;

    // The row as its layout builds it.
    static std::shared_ptr<GouZarvCell> create();
    GouZarvCell();

    void setupGouZarvCell(const BePraiseRecord& record);
    static int32_t gouZarvCellHeight() { return 164; }
    void goToTaDeViewController();
    void goToTopicViewController();

    void setUserViewAction(UserAction a) { userViewAction_ = std::move(a); }
    void setTopicViewAction(TopicAction a) { topicViewAction_ = std::move(a); }

private:
    void layout();

    User userDic_;
    BePraiseRecord::Topic topicDic_;
    UserAction userViewAction_;
    TopicAction topicViewAction_;
    std::shared_ptr<ui::View> userView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<ui::Label> timeLab_;
    std::shared_ptr<ui::Label> hintLab_;
    std::shared_ptr<ui::View> topicView_;
    std::shared_ptr<ui::ImageView> topicImageView_;
    std::shared_ptr<ui::Label> topicTitleLab_;
};

}  // namespace zarv
