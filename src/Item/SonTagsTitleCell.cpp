#include "Item/SonTagsTitleCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

SonTagsTitleCell::SonTagsTitleCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SonTagsTitleCell> SonTagsTitleCell::create() {
    auto cell = makeScreenWideCell<SonTagsTitleCell>(sonTagsTitleCellHeight());
    const double W = cell->bounds().width();
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{20, 40, W - 40, 24});
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setFont(ui::Font::systemFont(15));
    cell->titleLab_->setTextColor(ui::Color::rgba(0.2, 0.2, 0.2));
    cell->contentView()->addSubview(cell->titleLab_);
    auto line = std::make_shared<ui::View>(ui::Rect{20, 70, 20, 2});
    line->setBackgroundColor(ui::Color::black());
    cell->contentView()->addSubview(line);
    return cell;
}

void SonTagsTitleCell::setupSonTagsTitleCell(const std::string& title) {
    setSelectionStyle(SelectionStyle::None);
    titleLab_->setText(title);
}

}  // namespace zarv
