#include "Profile/MyZhongZarvViewCell.h"

#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

MyZhongZarvViewCell::MyZhongZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyZhongZarvViewCell::myZhongZarvViewHeight() { return ui::Screen::main().bounds().width() * static_cast<double>(0.59375f); }

std::shared_ptr<MyZhongZarvViewCell> MyZhongZarvViewCell::create() {
    auto cell = std::make_shared<MyZhongZarvViewCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, myZhongZarvViewHeight()});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->myZhongZarvView_ = std::make_shared<ui::ImageView>(cell->bounds());
    cell->myZhongZarvView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->myZhongZarvView_->setImage(ui::Image::named("中Zarv空白"));
    cell->contentView()->addSubview(cell->myZhongZarvView_);
    return cell;
}

}  // namespace zarv
