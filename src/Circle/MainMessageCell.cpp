#include "Circle/MainMessageCell.h"

#include "Circle/TourFormStyle.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

MainMessageCell::MainMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainMessageCell> MainMessageCell::create() {
    auto cell = std::make_shared<MainMessageCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, static_cast<double>(setMainMessageCellHeight())});
    cell->setSelectionStyle(SelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::clear());
    auto title = std::make_shared<ui::Label>(ui::Rect{30, 10, W - 60, 30});
    title->setText("主成员");
    title->setFont(ui::Font::boldSystemFont(15));
    title->setTextColor(ui::Color::white());
    content->addSubview(title);
    cell->nameTextField_ = TourFormStyle::field({30, 50, W - 60, 40}, "姓名");
    cell->iDNumTextField_ = TourFormStyle::field({30, 105, W - 60, 40}, "证件号码");
    cell->mailBoxTextField_ = TourFormStyle::field({30, 160, W - 60, 40}, "邮箱（必填，接收订单信息）");
    cell->mailBoxTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
    for (const auto& f : {cell->nameTextField_, cell->iDNumTextField_, cell->mailBoxTextField_}) content->addSubview(f);
    return cell;
}

void MainMessageCell::setMainMessageCellWithCardType(int64_t cardType) {
    if (cardType == 1) TourFormStyle::stylePlaceholder(*iDNumTextField_, "身份证号码");
    else if (cardType == 2) TourFormStyle::stylePlaceholder(*iDNumTextField_, "护照号码");
    else TourFormStyle::stylePlaceholder(*iDNumTextField_, iDNumTextField_->placeholder());
}

}  // namespace zarv
