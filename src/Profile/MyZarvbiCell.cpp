#include "Profile/MyZarvbiCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

MyZarvbiCell::MyZarvbiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyZarvbiCell> MyZarvbiCell::create() {
    auto cell = makeScreenWideCell<MyZarvbiCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto title = std::make_shared<ui::Label>(ui::Rect{15, 17, 120, 16});
    title->setFont(ui::Font::systemFont(15));
    title->setText("我的Zarv币");
    cell->contentView()->addSubview(title);
    cell->coinLabel_ = std::make_shared<ui::Label>(ui::Rect{W - 135, 17, 120, 16});
    cell->coinLabel_->setFont(ui::Font::systemFont(14));
    cell->coinLabel_->setTextColor(ui::Color::white(153 / 255.0));
    cell->coinLabel_->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->coinLabel_);
    return cell;
}

void MyZarvbiCell::setZarvbiNumWithNum(int64_t count) { coinLabel_->setText(std::to_string(count) + "个"); }

}  // namespace zarv
