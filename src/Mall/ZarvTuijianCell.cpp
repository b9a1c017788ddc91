#include "Mall/ZarvTuijianCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

ZarvTuijianCell::ZarvTuijianCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvTuijianCell> ZarvTuijianCell::create() {
    auto cell = makeScreenWideCell<ZarvTuijianCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, W, kHeight});
    title->setText("全部商品");
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    title->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(title);
    for (double x : {W / 2 - 80, W / 2 + 50}) {
        auto rule = std::make_shared<ui::View>(ui::Rect{x, kHeight / 2, 30, 0.5});
        rule->setBackgroundColor(ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
        cell->contentView()->addSubview(rule);
    }
    return cell;
}

}  // namespace zarv
