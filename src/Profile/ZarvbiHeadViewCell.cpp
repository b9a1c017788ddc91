/*
 * Builds the coin page's head row, a fixed caption over a large number that `setZarvbiHeadNum`
 * rewrites.
 */
#include "Profile/ZarvbiHeadViewCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

ZarvbiHeadViewCell::ZarvbiHeadViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvbiHeadViewCell> ZarvbiHeadViewCell::create() {
    auto cell = makeWhiteScreenWideCell<ZarvbiHeadViewCell>(kHeight);
    const double W = cell->bounds().width();
    kitLabel(*cell->contentView(), {.frame = {0, 16, W, 16}, .size = 13, .color = Palette::secondary,
                                    .alignment = ui::TextAlignment::Center, .text = "我的Zarv币"});
    // The label spans the full width and centres its text, so a longer number needs no new layout.
    // It runs from 38 to 72, which leaves 6 points below the caption, whose frame ends at 32.
    cell->numLabel_ = kitLabel(*cell->contentView(), {.frame = {0, 38, W, 34}, .size = 30, .weight = FontWeight::Bold,
                                                      .color = Palette::brand, .alignment = ui::TextAlignment::Center,
                                                      .id = "coin.amount"});
    return cell;
}

// Needs a cell from `create`, as the constructor leaves `numLabel_` null.
void ZarvbiHeadViewCell::setZarvbiHeadNum(int64_t count) { numLabel_->setText(std::to_string(count)); }

}  // namespace zarv
