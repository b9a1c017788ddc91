#include "Profile/TouxiangCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

TouxiangCell::TouxiangCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TouxiangCell> TouxiangCell::create() {
    auto cell = makeScreenWideCell<TouxiangCell>(kHeight);
    const double W = cell->bounds().width();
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
