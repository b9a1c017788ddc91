/*
 * Covers a row with one picture, a placeholder from create until setup supplies the head's URL.
 */
#include "Item/ZarvHeadCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

ZarvHeadCell::ZarvHeadCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvHeadCell> ZarvHeadCell::create() {
    auto cell = makeScreenWideCell<ZarvHeadCell>(setZarvHeadCellHeight(screenWidth()));
    // The frame is the cell's bounds, so the cell must have its size before this line.
    cell->headImage_ = kitImageView(*cell->contentView(), {.frame = cell->bounds(),
                                                           .image = ui::Image::named("默认图500.png"),
                                                           .contentMode = ui::ContentMode::ScaleAspectFill,
                                                           .clips = true,
                                                           .id = "hooked.headPicture"});
    return cell;
}

void ZarvHeadCell::setupZarvHeadCellWithDict(const HookedItemsHead& head) {
    headImage_->setImageWithURL(head.picture(), ui::Image::named("默认图500.png"));
}

// The float factor lies slightly below 0.64, so a width of 375 gives just under 240; compare
// heights with a tolerance.
double ZarvHeadCell::setZarvHeadCellHeight(double W) {
    return static_cast<double>(0.64f) * W;
}

}  // namespace zarv
