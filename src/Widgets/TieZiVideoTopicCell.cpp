/*
 * Shows the cover of a linked video post with a play icon at its centre; it holds no player. The
 * height function and setup both read the cover through coverOf(), so the row and the picture are
 * sized from the same data.
 */
#include "Widgets/TieZiVideoTopicCell.h"

#include "Category/SafeAccess.h"
#include "Core/Post.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/PictureHeight.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

namespace {

Picture coverOf(const PostBlock& block) { return block.videoPost().videoCover(); }

}  // namespace

TieZiVideoTopicCell::TieZiVideoTopicCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiVideoTopicCell> TieZiVideoTopicCell::create() {
    auto cell = makeScreenWideCell<TieZiVideoTopicCell>(270);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    cell->myImageView_ = kitImageView(content, {.frame = {0, 0, W, 250}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                .clips = true, .id = "video.cover"});
    cell->playImageView_ = kitImageView(content, {.frame = {0, 0, 50, 50}, .image = ui::Image::named("视频播放icon")});
    return cell;
}

int32_t TieZiVideoTopicCell::tieZiVideoTopicCellHeight(const PostBlock& block, double W) {
    const auto shown = pictureHeightAtWidth(coverOf(block), W);
    // The 20 points are the space under the cover, and the sum is cut to a whole number: 210.9
    // gives 230. Without a usable cover size the row takes no height.
    return shown ? static_cast<int32_t>(*shown + 20) : 0;
}

void TieZiVideoTopicCell::setupTieZiVideoTopicCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    const Picture cover = coverOf(block);
    if (const auto shown = pictureHeightAtWidth(cover, width(*myImageView_))) {
        myImageViewHeight_ = *shown;
        setHeight(*myImageView_, myImageViewHeight_);
    }
    // Centring comes after the height change, since the cover's centre moves down as it grows.
    playImageView_->setCenter(myImageView_->center());
    myImageView_->setImageWithURL(cover.img(), ui::Image::named("默认图500.png"));
}

}  // namespace zarv
