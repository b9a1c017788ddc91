#include "Profile/MyZhongZarvViewCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

MyZhongZarvViewCell::MyZhongZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyZhongZarvViewCell::myZhongZarvViewHeight() { return ui::Screen::main().bounds().width() * static_cast<double>(0.59375f); }

std::shared_ptr<MyZhongZarvViewCell> MyZhongZarvViewCell::create() {
    auto cell = makeScreenWideCell<MyZhongZarvViewCell>(myZhongZarvViewHeight());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->myZhongZarvView_ = std::make_shared<ui::ImageView>(cell->bounds());
    cell->myZhongZarvView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->myZhongZarvView_->setImage(ui::Image::named("中Zarv空白"));
    cell->contentView()->addSubview(cell->myZhongZarvView_);
    return cell;
}

}  // namespace zarv
