#include "Item/NoZarvViewCell.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

NoZarvViewCell::NoZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<NoZarvViewCell> NoZarvViewCell::create() {
    auto cell = std::make_shared<NoZarvViewCell>();
    const double W = ui::Screen::main().bounds().width();
    const double H = setNoZarvViewCellHeight();
    cell->setFrame({0, 0, W, H});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->noZarvImage_ = std::make_shared<ui::ImageView>(ui::Rect{W * 0.25, 30, W * 0.5, W * 0.5});
    cell->noZarvImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->noZarvImage_->setImage(ui::Image::named("默认图500.png"));
    cell->contentView()->addSubview(cell->noZarvImage_);
    auto hint = std::make_shared<ui::Label>(ui::Rect{0, 40 + W * 0.5, W, 20});
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setFont(ui::Font::systemFont(14));
    hint->setTextColor(ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
    hint->setText("还没有中Zarv过的东西");
    cell->contentView()->addSubview(hint);
    return cell;
}

double NoZarvViewCell::setNoZarvViewCellHeight() {
    return static_cast<double>(0.741333f) * ui::Screen::main().bounds().width() + 10;
}

}  // namespace zarv
