#include "Circle/MinorMessageCell.h"

#include "Circle/TourFormStyle.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

MinorMessageCell::MinorMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MinorMessageCell> MinorMessageCell::create() {
    auto cell = std::make_shared<MinorMessageCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, static_cast<double>(setMinorMessageCellHeight())});
    cell->setSelectionStyle(SelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::clear());
    auto title = std::make_shared<ui::Label>(ui::Rect{30, 10, 80, 30});
    title->setText("同行人员");
    title->setFont(ui::Font::boldSystemFont(15));
    title->setTextColor(ui::Color::white());
    content->addSubview(title);
    cell->yearBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 30 - 110, 13, 50, 24});
    cell->yearBtn_->setTitle("成人");
    cell->yearBtn_->setTitleColor(ui::Color::white());
    cell->yearBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->yearBtn_->setBorderWidth(1);
    cell->yearBtn_->setBorderColor(ui::Color::white());
    cell->yearBtn_->setCornerRadius(12);
    content->addSubview(cell->yearBtn_);
    cell->delectBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 30 - 50, 13, 50, 24});
    cell->delectBtn_->setTitle("删除");
    cell->delectBtn_->setTitleColor(ui::Color::white());
    cell->delectBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    content->addSubview(cell->delectBtn_);
    cell->nameTextField_ = TourFormStyle::field({30, 45, W - 60, 40}, "姓名");
    cell->iDLabel_ = std::make_shared<ui::Label>(ui::Rect{30, 90, 0, 40});
    cell->iDNumTextField_ = TourFormStyle::field({30, 90, W - 60, 40}, "证件号码");
    content->addSubview(cell->nameTextField_);
    content->addSubview(cell->iDLabel_);
    content->addSubview(cell->iDNumTextField_);
    return cell;
}

void MinorMessageCell::setMinorMessageCellCardType(int64_t cardType) {
    if (cardType == 1) TourFormStyle::stylePlaceholder(*iDNumTextField_, "身份证号码");
    else if (cardType == 2) TourFormStyle::stylePlaceholder(*iDNumTextField_, "护照号码");
    else TourFormStyle::stylePlaceholder(*iDNumTextField_, iDNumTextField_->placeholder());
}

}  // namespace zarv
