#include "Profile/MyZhongZarvViewCell.h"

#include "Profile/PictureRowLayout.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MyZhongZarvViewCell::MyZhongZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyZhongZarvViewCell::myZhongZarvViewHeight() { return PictureRowLayout::height(); }

std::shared_ptr<MyZhongZarvViewCell> MyZhongZarvViewCell::create() {
    auto cell = makeScreenWideCell<MyZhongZarvViewCell>(myZhongZarvViewHeight());
    cell->myZhongZarvView_ = PictureRowLayout::layOut(*cell, "中Zarv空白");
    return cell;
}

}  // namespace zarv
