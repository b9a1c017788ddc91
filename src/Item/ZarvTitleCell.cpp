/*
 * Builds a fixed section title, a short upright bar beside bold text, as a cell that needs no
 * later setup.
 */
#include "Item/ZarvTitleCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

ZarvTitleCell::ZarvTitleCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvTitleCell> ZarvTitleCell::create() {
    // The width is read from the finished cell, so the label fits the screen. Bar (22 + 16 + 22)
    // and label (20 + 20 + 20) are centred for this height of 60.
    auto cell = makeScreenWideCell<ZarvTitleCell>(60);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    kitView(*cell->contentView(), {.frame = {12, 22, 3, 16}, .background = Palette::ink});
    kitLabel(*cell->contentView(), {.frame = {22, 20, W - 44, 20},
                                    .size = 16,
                                    .weight = FontWeight::Bold,
                                    .color = Palette::ink,
                                    .text = "中Zarv好物"});
    return cell;
}

}  // namespace zarv
