/*
 * Makes a row filled by one bundled picture. The cell gets its height before layOut() runs,
 * because the picture takes the cell's bounds at that moment as its frame.
 */
#include "Profile/MyRenzhengViewCell.h"

#include "Profile/PictureRowLayout.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MyRenzhengViewCell::MyRenzhengViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

double MyRenzhengViewCell::myRenzhengViewHeight(double W) { return PictureRowLayout::height(W); }

std::shared_ptr<MyRenzhengViewCell> MyRenzhengViewCell::create() {
    auto cell = makeScreenWideCell<MyRenzhengViewCell>(myRenzhengViewHeight(screenWidth()));
    cell->myRenzhengView_ = PictureRowLayout::layOut(*cell, "认证横幅", "me.verified");
    return cell;
}

}  // namespace zarv
