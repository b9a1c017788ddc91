/*
 * Builds a fixed-height white row with a caption on the left and a right-aligned label for the
 * coin count, which is created without text.
 */
#include "Profile/MyZarvbiCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MyZarvbiCell::MyZarvbiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyZarvbiCell> MyZarvbiCell::create() {
    auto cell = makeWhiteScreenWideCell<MyZarvbiCell>(kHeight);
    const double W = cell->bounds().width();
    kitLabel(*cell->contentView(), {.frame = {15, 17, 120, 16}, .size = 15, .text = "我的Zarv币"});
    // Starting at W - 135 with a width of 120 leaves 15 points on the right, the same margin as
    // the caption has on the left.
    cell->coinLabel_ = kitLabel(*cell->contentView(), {.frame = {W - 135, 17, 120, 16}, .size = 14, .color = Palette::secondary,
                                                       .alignment = ui::TextAlignment::Right});
    return cell;
}

}  // namespace zarv
