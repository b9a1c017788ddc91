#include "Widgets/TieZiVideoTopicCell.h"

#include "Category/SafeAccess.h"
#include "Core/Post.h"
#include "Category/ScreenSize.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

namespace {

Picture coverOf(const PostBlock& block) { return block.videoPost().videoCover(); }

}  // namespace

TieZiVideoTopicCell::TieZiVideoTopicCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiVideoTopicCell> TieZiVideoTopicCell::create() {
    auto cell = makeScreenWideCell<TieZiVideoTopicCell>(270);
    const double W = cell->bounds().width();
    cell->myImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, 250});
    cell->myImageView_->setAccessibilityIdentifier("myImageView");
    cell->myImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->myImageView_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->myImageView_);
    cell->playImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 50, 50});
    cell->playImageView_->setImage(ui::Image::named("视频播放icon"));
    cell->contentView()->addSubview(cell->playImageView_);
    return cell;
}

int32_t TieZiVideoTopicCell::tieZiVideoTopicCellHeight(const PostBlock& block) {
    const Picture cover = coverOf(block);
    if (!cover.exists()) return 0;
    const int32_t w = cover.width();
    const int32_t h = cover.height();
    if (w == 0 || h == 0) return 0;
    return static_cast<int32_t>(static_cast<double>(static_cast<float>(h) / static_cast<float>(w)) * screenWidth() + 20);
}

void TieZiVideoTopicCell::setupTieZiVideoTopicCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    const Picture cover = coverOf(block);
    const int32_t w = cover.width();
    const int32_t h = cover.height();
    if (w != 0 && h != 0) {
        myImageViewHeight_ = static_cast<double>(static_cast<float>(h) / static_cast<float>(w)) * screenWidth();
        setHeight(*myImageView_, myImageViewHeight_);
    }
    playImageView_->setCenter(myImageView_->center());
    myImageView_->setImageWithURL(cover.img(), ui::Image::named("默认图500.png"));
}

}  // namespace zarv
