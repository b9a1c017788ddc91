#include "Profile/TouxiangCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

TouxiangCell::TouxiangCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TouxiangCell> TouxiangCell::create() {
    auto cell = std::make_shared<TouxiangCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    auto title = std::make_shared<ui::Label>(ui::Rect{15, 20, 80, 20});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::white(23 / 255.0));
    title->setText("头像");
    cell->contentView()->addSubview(title);
    cell->iconView_ = std::make_shared<ui::ImageView>(ui::Rect{W - 75, 8, 44, 44});
    cell->iconView_->setCornerRadius(22);
    cell->iconView_->setClipsToBounds(true);
    cell->iconView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->contentView()->addSubview(cell->iconView_);
    return cell;
}

void TouxiangCell::setTouxiangCellWithDict(const fnd::Value& dict) {
    iconView_->setImageWithURL(User(dict).head(), ui::Image::named("默认图100.png"));
}

}  // namespace zarv
