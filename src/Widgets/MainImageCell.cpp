/*
 * Lays out a table row that is one picture as wide as the screen, its height derived from that
 * width. The same height function sizes the new cell and can be asked for a row's height, so both
 * follow one ratio.
 */
#include "Widgets/MainImageCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

MainImageCell::MainImageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainImageCell> MainImageCell::create() {
    // The empty value has no `f`, so a new cell starts at the plain height without the 5 extra
    // points.
    auto cell = makeScreenWideCell<MainImageCell>(static_cast<double>(mainImageCellHeightNextDic({}, screenWidth())));
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::black());
    cell->contentView()->setBackgroundColor(ui::Color::black());
    cell->myImageView_ = kitImageView(*cell->contentView(), {.frame = {0, 0, W, W * kPictureRatio},
                                                             .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                                             .id = "row.picture"});
    return cell;
}

void MainImageCell::setupMainImageCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    myImageView_->setImageWithURL(block.bannerPicture(), ui::Image::named("默认图500.png"));
}

int32_t MainImageCell::mainImageCellHeightNextDic(const fnd::Value& nextDic, double W) {
    // The cast drops the fraction: a width of 375 gives 283.59 and so 283, or 288 when `f` is 1.
    auto height = static_cast<int32_t>(W * kPictureRatio);
    if (intValueForKey(nextDic, "f") == 1) height += 5;
    return height;
}

}  // namespace zarv
