/*
 * Builds a table row with a centred heading and a thin line on either side of it, all laid out
 * once in create, with no data to fill in afterwards.
 */
#include "Mall/ZarvTuijianCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Label.h"

namespace zarv {

ZarvTuijianCell::ZarvTuijianCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvTuijianCell> ZarvTuijianCell::create() {
    auto cell = makeScreenWideCell<ZarvTuijianCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    kitLabel(content, {.frame = {0, 0, W, kHeight}, .size = 15, .color = Palette::ink, .alignment = ui::TextAlignment::Center,
                       .text = "全部商品"});
    // Both lines cover the stretch from 50 to 80 away from the centre: on a 320 wide row, 80 to
    // 110 and 210 to 240.
    for (double x : {W / 2 - 80, W / 2 + 50}) kitView(content, {.frame = {x, kHeight / 2, 30, 0.5}, .background = Palette::secondary});
    return cell;
}

}  // namespace zarv
