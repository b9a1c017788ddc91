#include "Item/TuijianHeadCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

TuijianHeadCell::TuijianHeadCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TuijianHeadCell> TuijianHeadCell::create() {
    auto cell = makeScreenWideCell<TuijianHeadCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    // A grey band above, then the title between two short lines.
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
    band->setBackgroundColor(ui::Color::rgba(242 / 255.0, 242 / 255.0, 242 / 255.0));
    cell->contentView()->addSubview(band);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 10, W, 50});
    title->setText("相关推荐");
    title->setFont(ui::Font::boldSystemFont(16));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(ui::Color::rgba(54 / 255.0, 54 / 255.0, 54 / 255.0));
    cell->contentView()->addSubview(title);
    for (double x : {W / 2 - 80, W / 2 + 50}) {
        auto line = std::make_shared<ui::View>(ui::Rect{x, 35, 30, 0.5});
        line->setBackgroundColor(ui::Color::rgba(0.6, 0.6, 0.6));
        cell->contentView()->addSubview(line);
    }
    return cell;
}

}  // namespace zarv
