/*
 * Builds a fixed heading row whose text and lines are set once in create. The cell keeps no
 * pointers to its views, as nothing changes them later.
 */
#include "Item/TuijianHeadCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

TuijianHeadCell::TuijianHeadCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TuijianHeadCell> TuijianHeadCell::create() {
    auto cell = makeWhiteScreenWideCell<TuijianHeadCell>(kHeight);
    const double W = cell->bounds().width();
    // A grey band above, then the title between two short lines.
    kitView(*cell->contentView(), {.frame = {0, 0, W, 10}, .background = Palette::pageBackground});
    // The label spans y = 10 to 60, so its centred text sits around y = 35, the height at which
    // the two lines are drawn.
    kitLabel(*cell->contentView(), {.frame = {0, 10, W, 50},
                                    .size = 16,
                                    .weight = FontWeight::Bold,
                                    .color = Palette::dark,
                                    .alignment = ui::TextAlignment::Center,
                                    .text = "相关推荐"});
    // Both lines stop 50 points from the centre: at W = 320 they cover 80 to 110 and 210 to 240.
    for (double x : {W / 2 - 80, W / 2 + 50}) kitView(*cell->contentView(), {.frame = {x, 35, 30, 0.5},
                                                                             .background = Palette::secondary});
    return cell;
}

}  // namespace zarv
