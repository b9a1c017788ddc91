#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/VideoSpecialGroup.h"
#include "Widgets/ListController.h"
#include "Widgets/PostViewCellDelegate.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv {

// The video special topic: the theme's picture and description, then one section per group of
// posts, each opened by its text and showing its posts as cards two to a row. One request (the
// first page of up to 20 groups) and a pull to refresh; no load-more. The button at the bottom
// leads to the community tab.
class VideoSpecialViewController : public QAVBaseViewController, public PostViewCellDelegate {
public:
    VideoSpecialViewController();

    void viewDidLoad() override;

    // The video special topic to show.
    void setSpecialId(int64_t v) { specialId_ = v; }
    // The page source (FromViewControllerType); the pages opened from here get 2.
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t v) { fromType_ = v; }

    void postViewCell(PostViewCell& cell, ui::View& card, int64_t topicNum, int32_t typeNum,
                      const std::string& urlStr) override;
    void postViewCell(PostViewCell& cell, ui::View& head, int64_t uid) override;

private:
    // Back to the community tab.
    void toNewCommunityAction();

    // The nib's back button: hidden, so the navigation bar serves.
    const std::shared_ptr<ui::View>& tableHeadView();
    const std::shared_ptr<ui::ImageView>& tableHeadImageView();
    const std::shared_ptr<ui::Label>& tableHeadLab();

    void setupTableHeadView();
    // The section of the group at that index: its text, then its posts two to a row.
    TableSection group(int64_t index);

    int64_t specialId_ = 0;
    uint64_t fromType_ = 0;
    std::string headViewURL_;
    // The theme's description (empty when it sent none as a text).
    std::string des_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::View> tableHeadView_;
    std::shared_ptr<ui::ImageView> tableHeadImageView_;
    std::shared_ptr<ui::Label> tableHeadLab_;
    std::shared_ptr<ui::Button> toNewCommunityButton_;
    ListController<VideoSpecialGroup> list_;
};

}  // namespace zarv
