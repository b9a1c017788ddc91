/*
 * Makes a placeholder row from one bundled picture. The cell is sized first, because the layout
 * step uses the cell's bounds as the picture's frame.
 */
#include "Profile/MyZhongZarvViewCell.h"

#include "Profile/PictureRowLayout.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MyZhongZarvViewCell::MyZhongZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyZhongZarvViewCell::myZhongZarvViewHeight(double W) { return PictureRowLayout::height(W); }

std::shared_ptr<MyZhongZarvViewCell> MyZhongZarvViewCell::create() {
    auto cell = makeScreenWideCell<MyZhongZarvViewCell>(myZhongZarvViewHeight(screenWidth()));
    cell->myZhongZarvView_ = PictureRowLayout::layOut(*cell, "中Zarv空白");
    return cell;
}

}  // namespace zarv
