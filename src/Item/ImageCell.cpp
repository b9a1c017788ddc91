/*
 * Shows one picture block across the full width of a row. The static function gives the row's
 * height with the gap below the picture, and the fill takes that gap off again to size the image
 * view.
 */
#include "Item/ImageCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

ImageCell::ImageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ImageCell> ImageCell::create() {
    auto cell = makeScreenWideCell<ImageCell>(20);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->imageCell_ = kitImageView(*cell->contentView(), {.frame = {0, 0, W, 0}, .id = "goods.articlePicture"});
    return cell;
}

int32_t ImageCell::setImageCellHeightDict(const Picture& pic, const PostBlock& nextTopic, double W) {
    const int32_t h = pic.height(), w = pic.width();
    // Also keeps the division below from a zero width.
    if (h == 0 || w == 0) return 0;
    const double gap = nextTopic.kind() == BlockKind::Picture ? 5 : 20;
    const float ratio = static_cast<float>(h) / static_cast<float>(w);
    // A 640 by 480 picture at W 320 gives 240 and the gap: 245 before another picture, otherwise
    // 260.
    return static_cast<int32_t>(gap + ratio * W);
}

void ImageCell::setUpImagecellWithDict(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    imageCell_->setBackgroundColor(ui::Color::black());
    const Picture pic = block.picture();
    // An empty stored address does not count as a match, so a first fill always goes through.
    if (!model_.imgStr().empty() && model_.imgStr() == pic.img()) return;
    model_ = QAVImageModel::modelWithDic(pic.value());
    imageCell_->setImageWithURL(model_.imgStr(), ui::Image::named("默认图500.png"));
    // Takes off the gap of 20; without picture sizes 0 - 20 is raised to 0.
    imageHeight_ = std::max(0, setImageCellHeightDict(pic, PostBlock(), bounds().width()) - 20);
    imageCell_->setFrame({0, 0, bounds().width(), imageHeight_});
    imageCell_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageCell_->setClipsToBounds(true);
}

}  // namespace zarv
