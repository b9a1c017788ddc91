#include "Profile/ShezhiCell.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace zarv {

ShezhiCell::ShezhiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShezhiCell> ShezhiCell::create() {
    auto cell = std::make_shared<ShezhiCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, shezhiCellHeight()});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->titleLabel_ = std::make_shared<ui::Label>(ui::Rect{20, 16, W - 60, 20});
    cell->titleLabel_->setFont(ui::Font::systemFont(15));
    cell->titleLabel_->setTextColor(ui::Color::white());
    cell->contentView()->addSubview(cell->titleLabel_);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{W - 28, 17.75, 8, 16});
    arrow->setImage(ui::Image::named("右箭头进入"));
    cell->contentView()->addSubview(arrow);
    auto line = std::make_shared<ui::View>(ui::Rect{20, shezhiCellHeight() - 0.5, W - 20, 0.5});
    line->setBackgroundColor(ui::Color::white(1, 0.15));
    cell->contentView()->addSubview(line);
    return cell;
}

void ShezhiCell::setShezhiCellTitle(const std::string& title) { titleLabel_->setText(title); }

}  // namespace zarv
