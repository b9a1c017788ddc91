/*
 * Builds a settings row in code: create() sets the height, places the title and the arrow and ends
 * with the separator; setShezhiCellTitle needs a cell from create(), since the constructor alone
 * leaves titleLabel_ null.
 */
#include "Profile/ShezhiCell.h"

#include "Profile/SettingsRowParts.h"
#include "Widgets/ImageViewOptions.h"
#include "ui/Image.h"

namespace zarv {

ShezhiCell::ShezhiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShezhiCell> ShezhiCell::create() {
    auto cell = std::make_shared<ShezhiCell>();
    const double W = SettingsRowParts::prepare(*cell, shezhiCellHeight());
    cell->titleLabel_ = SettingsRowParts::addTitle(*cell, {20, 16, W - 60, 20});
    kitImageView(*cell->contentView(), {.frame = {W - 28, 17.75, 8, 16}, .image = ui::Image::named("右箭头进入")});
    SettingsRowParts::addSeparator(*cell, shezhiCellHeight());
    return cell;
}

void ShezhiCell::setShezhiCellTitle(const std::string& title) { titleLabel_->setText(title); }

}  // namespace zarv
