/*
 * Lays out a verification row as two labels above a line of four equal square pictures. create()
 * derives the row height from the screen width, then places the views from the cell's resulting
 * width. It sets no text and no images, so the row comes out blank.
 */
#include "Profile/MyRenzhengCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Core/VerificationItem.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

MyRenzhengCell::MyRenzhengCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

double MyRenzhengCell::myRenzhengCellHeight(double W) { return W * 0.375; }

std::shared_ptr<MyRenzhengCell> MyRenzhengCell::create() {
    auto cell = makeScreenWideCell<MyRenzhengCell>(myRenzhengCellHeight(screenWidth()));
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    auto& content = *cell->contentView();
    cell->titleLabel_ = kitLabel(content, {.frame = {15, 10, W - 30, 20}, .size = 15});
    cell->renZhengLabel_ = kitLabel(content, {.frame = {15, 34, W - 30, 18}, .size = 12, .id = "verified.text"});
    // Takes off two 15-point margins and three 8-point gaps. At a width of 375 the side is (375 -
    // 54) / 4 = 80.25, so the pictures start at x 15, 103.25, 191.5 and 279.75, and the last one
    // ends at 360, 15 short of the edge.
    const double side = (W - 30 - 3 * 8) / 4;
    for (size_t i = 0; i < 4; ++i) {
        cell->imageViews_[i] = kitImageView(content, {.frame = {15 + static_cast<double>(i) * (side + 8), 58, side, side},
                                                      .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    }
    return cell;
}

}  // namespace zarv
