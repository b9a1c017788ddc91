/*
 * Creates a row holding one centred title, with the label made for the width the row has at
 * creation.
 */
#include "Post/TieZiSplitLine2Cell.h"

#include "Widgets/ScreenWideCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/Screen.h"

namespace zarv {

TieZiSplitLine2Cell::TieZiSplitLine2Cell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiSplitLine2Cell> TieZiSplitLine2Cell::create() {
    auto cell = makeScreenWideCell<TieZiSplitLine2Cell>(60);
    const double W = cell->bounds().width();
    // The label takes 20 to 44 of the row's 60 points, which leaves 16 below it.
    cell->titleLab_ = kitLabel(*cell->contentView(), {.frame = {0, 20, W, 24}, .size = 16, .color = Palette::ink,
                                                      .alignment = ui::TextAlignment::Center, .id = "row.title"});
    return cell;
}

}  // namespace zarv
