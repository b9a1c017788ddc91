#pragma once

#include <cstdint>
#include <memory>

#include "Core/NoticeEntry.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One notice of the message centre: the sender's fixed avatar and name, the text of the first
// block, its relative time and, for the further blocks with pictures, the pictures one under the
// other at 62.5 % of the row's width with a details label. A picture whose width or height is
// not above 0 counts as none.
class ZoomMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZoomMessageCell";

    static std::shared_ptr<ZoomMessageCell> create();
    ZoomMessageCell();

    void setupZoomMessageCell(const NoticeEntry& notice);
    // The row's height for the notice in a list W wide.
    static int32_t zoomMessageCell(const NoticeEntry& notice, double W);

private:
    void layout();
    void showPictures(const RecordList<PostBlock>& blocks, double W);

    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLab_, contentLab_, timeLab_, xiangqingLab_;
    std::shared_ptr<ui::View> imagesView_;
    double imageViewHeight_ = 0;
};

}  // namespace zarv
