#include "Profile/KongbaiViewCell.h"

#include "ui/Screen.h"

namespace zarv {

KongbaiViewCell::KongbaiViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<KongbaiViewCell> KongbaiViewCell::create() {
    auto cell = std::make_shared<KongbaiViewCell>();
    cell->setFrame({0, 0, ui::Screen::main().bounds().width(), kHeight});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::rgba(241 / 255.0, 239 / 255.0, 239 / 255.0));
    cell->setSelectionStyle(SelectionStyle::None);
    return cell;
}

}  // namespace zarv
