/*
 * Builds a title row with a short black bar under the text; create makes the fixed views, and the
 * setup method only swaps the title.
 */
#include "Item/SonTagsTitleCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

SonTagsTitleCell::SonTagsTitleCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SonTagsTitleCell> SonTagsTitleCell::create() {
    auto cell = makeScreenWideCell<SonTagsTitleCell>(sonTagsTitleCellHeight());
    const double W = cell->bounds().width();
    cell->titleLab_ = kitLabel(*cell->contentView(), {.frame = {20, 40, W - 40, 24},
                                                      .size = 15,
                                                      .color = Palette::body,
                                                      .id = "row.title"});
    // The title ends at y = 64 and the bar covers 70 to 72, which leaves 7 points free at the
    // bottom of the 79 point row.
    kitView(*cell->contentView(), {.frame = {20, 70, 20, 2}, .background = ui::Color::black()});
    return cell;
}

void SonTagsTitleCell::setupSonTagsTitleCell(const std::string& title) {
    setSelectionStyle(SelectionStyle::None);
    titleLab_->setText(title);
}

}  // namespace zarv
