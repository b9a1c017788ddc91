/*
 * Provides the steps for building a settings row. prepare() comes first, because addSeparator()
 * reads the width it gave the cell.
 */
#include "Profile/SettingsRowParts.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "ui/Screen.h"

namespace zarv {

double SettingsRowParts::prepare(ui::TableViewCell& cell, double height, ui::Color background) {
    const double W = ui::Screen::main().bounds().width();
    cell.setFrame({0, 0, W, height});
    cell.contentView()->setFrame(cell.bounds());
    cell.setBackgroundColor(background);
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return W;
}

std::shared_ptr<ui::Label> SettingsRowParts::addTitle(ui::TableViewCell& cell, ui::Rect frame, const std::string& text) {
    return kitLabel(*cell.contentView(), {.frame = frame, .size = 15, .color = ui::Color::white(), .text = text});
}

void SettingsRowParts::addSeparator(ui::TableViewCell& cell, double height) {
    const double W = cell.bounds().width();
    // The height should be the one given to prepare(), or the line leaves the bottom edge. For a
    // 375 by 50 row it lies at y 49.5 and runs 355 points, from x 20 to the right edge.
    kitView(*cell.contentView(), {.frame = {20, height - 0.5, W - 20, 0.5}, .background = ui::Color::white(1, 0.15)});
}

}  // namespace zarv
