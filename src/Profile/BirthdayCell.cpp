#include "Profile/BirthdayCell.h"

#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace zarv {

BirthdayCell::BirthdayCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<BirthdayCell> BirthdayCell::create() {
    auto cell = std::make_shared<BirthdayCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    auto title = std::make_shared<ui::Label>(ui::Rect{15, 13, 80, 19});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::white(23 / 255.0));
    title->setText("生日");
    cell->contentView()->addSubview(title);
    cell->birthdayLabel_ = std::make_shared<ui::Label>(ui::Rect{100, 13, W - 135, 19});
    cell->birthdayLabel_->setFont(ui::Font::systemFont(15));
    cell->birthdayLabel_->setTextColor(ui::Color::white(153 / 255.0));
    cell->birthdayLabel_->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->birthdayLabel_);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{W - 23, 14.5, 8, 16});
    arrow->setImage(ui::Image::named("右箭头进入"));
    cell->contentView()->addSubview(arrow);
    return cell;
}

void BirthdayCell::setBirthdayWithDict(const fnd::Value& dict) {
    birthdayLabel_->setText(stringValueForKey(dict, "birthday"));
}

}  // namespace zarv
