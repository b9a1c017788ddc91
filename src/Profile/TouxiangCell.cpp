/*
 * Lays out the avatar row once in `create` and fills it later, when `setTouxiangCellWithDict`
 * loads a user's picture into the image view that `create` kept. The constructor alone leaves
 * `iconView_` null, so a row has to come from `create` before it can be filled.
 */
#include "Profile/TouxiangCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

TouxiangCell::TouxiangCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<TouxiangCell> TouxiangCell::create() {
    auto cell = makeScreenWideCell<TouxiangCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    kitLabel(*cell->contentView(), {.frame = {15, 20, 80, 20}, .size = 15, .color = Palette::ink, .text = "头像"});
    // A corner radius of 22, half the 44-point side, together with clipping makes the square a
    // circle. Its right edge stays 31 points from the row's edge (W - 75 + 44 = W - 31).
    cell->iconView_ = kitImageView(*cell->contentView(), {.frame = {W - 75, 8, 44, 44}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                          .cornerRadius = 22, .clips = true});
    return cell;
}

void TouxiangCell::setTouxiangCellWithDict(const User& user) {
    iconView_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
}

}  // namespace zarv
