/*
 * Builds the row that stands in for an empty list: a picture centred above one line of text, both
 * placed once in create() from the cell's width.
 */
#include "Item/NoZarvViewCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

NoZarvViewCell::NoZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<NoZarvViewCell> NoZarvViewCell::create() {
    auto cell = makeScreenWideCell<NoZarvViewCell>(setNoZarvViewCellHeight(screenWidth()));
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    // Half of W wide with a quarter of W on either side, so the picture is centred at any width.
    cell->noZarvImage_ = kitImageView(*cell->contentView(), {.frame = {W * 0.25, 30, W * 0.5, W * 0.5},
                                                             .image = ui::Image::named("默认图500.png"),
                                                             .contentMode = ui::ContentMode::ScaleAspectFit});
    kitLabel(*cell->contentView(), {.frame = {0, 40 + W * 0.5, W, 20},
                                    .size = 14,
                                    .color = Palette::secondary,
                                    .alignment = ui::TextAlignment::Center,
                                    .text = "还没有中Zarv过的东西"});
    return cell;
}

double NoZarvViewCell::setNoZarvViewCellHeight(double W) {
    // At W = 375 this gives about 288. The picture then ends at 217.5 and the text at 247.5, so a
    // change to either frame has to stay within this height.
    return static_cast<double>(0.741333f) * W + 10;
}

}  // namespace zarv
