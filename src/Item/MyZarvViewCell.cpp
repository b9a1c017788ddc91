/*
 * Lays out three equal places across the screen width and fills them from a span of items.
 * create() builds every view once; each setup call then only changes visibility, pictures and
 * names, so a reused cell must be set up again for its new row. The static height function serves
 * both create() and the tables that show the cell.
 */
#include "Item/MyZarvViewCell.h"

#include <algorithm>

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Image.h"

namespace zarv {

MyZarvViewCell::MyZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyZarvViewCell> MyZarvViewCell::create() {
    auto cell = makeWhiteScreenWideCell<MyZarvViewCell>(setMyZarvViewCellWithArray(screenWidth()));
    // The 44 points are two margins of 12 and two gaps of 10. At a width of 374 a side is 110 and
    // the places start at 12, 132 and 252.
    const double side = (cell->bounds().width() - 44) / 3;
    for (size_t i = 0; i < 3; ++i) {
        auto place = kitView(*cell->contentView(), {.frame = {12 + static_cast<double>(i) * (side + 10), 0, side, side + 50}});
        cell->fatherViews_[i] = place;
        cell->imgViews_[i] = kitImageView(*place, {.frame = {0, 0, side, side},
                                                   .contentMode = ui::ContentMode::ScaleAspectFill,
                                                   .clips = true});
        cell->zarvTitles_[i] = kitLabel(*place, {.frame = {0, side + 6, side, 18}, .size = 13, .color = Palette::ink});
        kitLabel(*place, {.frame = {0, side + 26, side, 16}, .size = 11, .color = Palette::secondary});
    }
    return cell;
}

void MyZarvViewCell::setupMyZarvViewCellWithArray(std::span<const Item> array) {
    zarvArray_.assign(array.begin(), array.end());
    const size_t count = zarvArray_.size();
    // Set on every call, so a cell hidden for an empty span shows again once it gets items.
    setHidden(count == 0);
    if (count == 0) return;
    for (size_t i = 0; i < 3; ++i) fatherViews_[i]->setHidden(i >= count);
    // All items passed are kept, but only the first three have a place; the cap keeps the index
    // inside the fixed arrays.
    for (size_t i = 0; i < std::min<size_t>(count, 3); ++i) {
        const Item& item = zarvArray_[i];
        imgViews_[i]->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        zarvTitles_[i]->setText(item.name());
    }
}

// Must match the side worked out in create(): a square picture plus 50 points for the two text
// lines.
double MyZarvViewCell::setMyZarvViewCellWithArray(double W) {
    return (W - 44) / 3 + 50;
}

}  // namespace zarv
