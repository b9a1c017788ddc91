/*
 * Declares a table row that is made once by create() and then refilled by setup for each post it
 * shows. The shorter setup and height overloads forward to the full ones with the same defaults,
 * so a caller that picks matching overloads gets a height computed from the same arguments as the
 * row. Taps leave the cell through two callbacks, which receive records stored during setup.
 */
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
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The circle directory's post row: the twin of ZoomTopicCell laid out by frames. Its picture row
// is three squares of a third of the width, 2 points apart; its height is ZoomTopicCell's.
class ZoomTopicCell_2 : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZoomTopicCell_2";
    using UserAction = std::function<void(const User&)>;
    using CircleAction = std::function<void(const ZoomSummary&)>;

    static std::shared_ptr<ZoomTopicCell_2> create();
    ZoomTopicCell_2();

    // The defaults here are isCommIn false, a bottom line and a moreCount of 0, which together
    // make the divider band visible. The height overloads below repeat them, so change both sets
    // at once.
    void setupZoomTopicCell_2(const Post& post) { setupZoomTopicCell_2(post, false, true, 0); }
    void setupZoomTopicCell_2(const Post& post, bool isCommIn) { setupZoomTopicCell_2(post, isCommIn, true, 0); }
    void setupZoomTopicCell_2(const Post& post, bool isCommIn, bool hasBottomLine, uint64_t moreCount);

    // W: the width of the list the row lies in.
    static int32_t zoomTopicCell_2Height(const Post& post, double W) { return zoomTopicCell_2Height(post, false, true, 0, W); }
    static int32_t zoomTopicCell_2Height(const Post& post, bool isCommIn, double W) {
        return zoomTopicCell_2Height(post, isCommIn, true, 0, W);
    }
    static int32_t zoomTopicCell_2Height(const Post& post, bool isCommIn, bool hasBottomLine, uint64_t moreCount, double W);

    // Setting a callback replaces the earlier one, and an empty function turns the tap off.
    void setFromLabAction(CircleAction f) { fromLabAction_ = std::move(f); }
    void setUserHeadImageViewAction(UserAction f) { userHeadImageViewAction_ = std::move(f); }
    void fromViewTapped();
    void headTapped();

    // These accessors return references to the cell's own pointers: copy the shared_ptr if the
    // view has to outlast the cell.
    const std::shared_ptr<ui::View>& fromView() const { return source_.view; }
    const std::shared_ptr<ui::Label>& fromContentLab() const { return source_.content; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imgViews() const { return imgViews_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return author_.head; }
    const std::shared_ptr<ui::Label>& nickLab() const { return author_.nick; }
    const std::shared_ptr<ui::Label>& replyLab() const { return author_.reply; }
    const std::shared_ptr<ui::Label>& praiseLab() const { return author_.praise; }
    const std::shared_ptr<ui::ImageView>& replyImageView() const { return author_.replyIcon; }
    const std::shared_ptr<ui::ImageView>& praiseImageView() const { return author_.praiseIcon; }
    // Made on first use.
    const std::shared_ptr<ui::View>& bottomLineView();

private:
    ZoomTopicRowParts::SourceLine source_;
    ZoomTopicRowParts::Author author_;
    std::shared_ptr<ui::View> hotView_, imageMainView_, messageView_, bottomLineView_;
    std::shared_ptr<ui::Label> titleLab_, timeLab_, imageCountLab_;
    std::vector<std::shared_ptr<ui::ImageView>> imgViews_;
    // Kept from setup so that a tap can report its circle or user without the cell holding the
    // post.
    ZoomSummary zoomDic_;
    User userDic_;
    CircleAction fromLabAction_;
    UserAction userHeadImageViewAction_;
};

}  // namespace zarv
