#include "Profile/HuancunCell.h"

#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

HuancunCell::HuancunCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<HuancunCell> HuancunCell::create() {
    auto cell = std::make_shared<HuancunCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, huancunHeight()});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(SelectionStyle::None);
    auto title = std::make_shared<ui::Label>(ui::Rect{20, 16, 120, 20});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::white());
    title->setText("清除缓存");
    cell->contentView()->addSubview(title);
    cell->huancunLabel_ = std::make_shared<ui::Label>(ui::Rect{W - 140, 16, 120, 20});
    cell->huancunLabel_->setFont(ui::Font::systemFont(14));
    cell->huancunLabel_->setTextColor(ui::Color::white(0.8));
    cell->huancunLabel_->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->huancunLabel_);
    cell->huancunAct_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    cell->huancunAct_->setFrame({W - 40, 15.75, 20, 20});
    cell->huancunAct_->setHidden(true);
    cell->contentView()->addSubview(cell->huancunAct_);
    auto line = std::make_shared<ui::View>(ui::Rect{20, huancunHeight() - 0.5, W - 20, 0.5});
    line->setBackgroundColor(ui::Color::white(1, 0.15));
    cell->contentView()->addSubview(line);
    return cell;
}

}  // namespace zarv
