#include "Item/ZarvTitleCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

ZarvTitleCell::ZarvTitleCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvTitleCell> ZarvTitleCell::create() {
    auto cell = makeScreenWideCell<ZarvTitleCell>(60);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    auto line = std::make_shared<ui::View>(ui::Rect{12, 22, 3, 16});
    line->setBackgroundColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    cell->contentView()->addSubview(line);
    auto title = std::make_shared<ui::Label>(ui::Rect{22, 20, W - 44, 20});
    title->setFont(ui::Font::boldSystemFont(16));
    title->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    title->setText("中Zarv好物");
    cell->contentView()->addSubview(title);
    return cell;
}

}  // namespace zarv
