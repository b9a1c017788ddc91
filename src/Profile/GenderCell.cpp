#include "Profile/GenderCell.h"

#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace zarv {

GenderCell::GenderCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<GenderCell> GenderCell::create() {
    auto cell = std::make_shared<GenderCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    auto title = std::make_shared<ui::Label>(ui::Rect{15, 13, 80, 19});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::white(23 / 255.0));
    title->setText("性别");
    cell->contentView()->addSubview(title);
    cell->genderLabel_ = std::make_shared<ui::Label>(ui::Rect{100, 13, W - 135, 19});
    cell->genderLabel_->setFont(ui::Font::systemFont(15));
    cell->genderLabel_->setTextColor(ui::Color::white(153 / 255.0));
    cell->genderLabel_->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->genderLabel_);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{W - 23, 14.5, 8, 16});
    arrow->setImage(ui::Image::named("右箭头进入"));
    cell->contentView()->addSubview(arrow);
    return cell;
}

void GenderCell::setGenderCellWithDict(const fnd::Value& dict) {
    const int32_t gender = intValueForKey(dict, "gender");
    genderLabel_->setText(gender == 1 ? "男" : gender == 2 ? "女" : "");
}

}  // namespace zarv
