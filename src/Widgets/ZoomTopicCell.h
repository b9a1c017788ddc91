#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Core/Post.h"
#include "Core/User.h"
#include "Core/ZoomSummary.h"
#include "Widgets/ZoomTopicRowParts.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The shared post-summary row of post lists: source circle (or, inside a circle, its badges),
// title, time, up to three pictures, author and the reply and like counts, with an optional bottom
// line or more button. Every fill form has a height function taking the same arguments.
class ZoomTopicCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZoomTopicCell";
    using UserAction = std::function<void(const User&)>;
    using CircleAction = std::function<void(const ZoomSummary&)>;
    using CellAction = std::function<void(ZoomTopicCell&)>;

    static std::shared_ptr<ZoomTopicCell> create();
    ZoomTopicCell();

    void setupZoomTopicCell(const Post& post) { setupZoomTopicCell(post, false, true, 0); }
    void setupZoomTopicCell(const Post& post, bool isCommIn) { setupZoomTopicCell(post, isCommIn, true, 0); }
    // A non-zero moreCount shows the more button and hides the bottom line.
    void setupZoomTopicCell(const Post& post, bool isCommIn, bool hasBottomLine, uint64_t moreCount);

    // The row's height in a list W wide.
    static int32_t zoomTopicCellHeight(const Post& post, double W) {
        return zoomTopicCellHeight(post, false, true, 0, W);
    }
    static int32_t zoomTopicCellHeight(const Post& post, bool isCommIn, double W) {
        return zoomTopicCellHeight(post, isCommIn, true, 0, W);
    }
    static int32_t zoomTopicCellHeight(const Post& post, bool isCommIn, bool hasBottomLine, uint64_t moreCount,
                                       double W);

    // Run with the circle when the source line is tapped, with the author when the head is.
    void setFromLabAction(CircleAction f) { fromLabAction_ = std::move(f); }
    void setUserHeadImageViewAction(UserAction f) { userHeadImageViewAction_ = std::move(f); }
    void setActionMoreBtn(CellAction f) { actionMoreBtn_ = std::move(f); }

    void fromViewTapped();
    void headTapped();
    void actionMore();

    const std::shared_ptr<ui::View>& fromView() const { return source_.view; }
    const std::shared_ptr<ui::Label>& fromContentLab() const { return source_.content; }
    const std::shared_ptr<ui::View>& hotView() const { return hotView_; }
    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imgViews() const { return imgViews_; }
    const std::shared_ptr<ui::Label>& imageCountLab() const { return imageCountLab_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return author_.head; }
    const std::shared_ptr<ui::Label>& nickLab() const { return author_.nick; }
    const std::shared_ptr<ui::Label>& replyLab() const { return author_.reply; }
    const std::shared_ptr<ui::Label>& praiseLab() const { return author_.praise; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }

private:
    void buildPictures(double W);
    void layoutRows(bool withPictures, int32_t height);

    ZoomTopicRowParts::SourceLine source_;
    ZoomTopicRowParts::Author author_;
    std::shared_ptr<ui::View> hotView_, picsView_, authorView_, bottomLineView_;
    std::shared_ptr<ui::Label> titleLab_, timeLab_, imageCountLab_;
    std::shared_ptr<ui::ImageView> videoView_;
    std::vector<std::shared_ptr<ui::ImageView>> imgViews_;
    std::shared_ptr<ui::Button> moreBtn_;
    ZoomSummary zoomDic_;
    User userDic_;
    CircleAction fromLabAction_;
    UserAction userHeadImageViewAction_;
    CellAction actionMoreBtn_;
};

}  // namespace zarv
