#include "Post/TieZiSplitLine2Cell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

TieZiSplitLine2Cell::TieZiSplitLine2Cell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiSplitLine2Cell> TieZiSplitLine2Cell::create() {
    auto cell = makeScreenWideCell<TieZiSplitLine2Cell>(60);
    const double W = cell->bounds().width();
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{0, 20, W, 24});
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setTextAlignment(ui::TextAlignment::Center);
    cell->titleLab_->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    cell->titleLab_->setFont(ui::Font::systemFont(16));
    cell->contentView()->addSubview(cell->titleLab_);
    return cell;
}

}  // namespace zarv
