/*
 * Lays out a title, a value label and an arrow in the constructor and leaves the choice of value
 * to subclasses. The label stays blank until showValue() is called, because valueOf() is pure
 * virtual and can't be used during construction.
 */
#include "Profile/ProfileValueCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Category/ScreenSize.h"
#include "ui/Image.h"

namespace zarv {

ProfileValueCell::ProfileValueCell(const std::string& reuseIdentifier, const std::string& title)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {
    setFrame({0, 0, screenWidth(), kHeight});
    contentView()->setFrame(bounds());
    setBackgroundColor(ui::Color::white());
    const double W = bounds().width();
    auto& content = *contentView();
    kitLabel(content, {.frame = {15, 13, 80, 19}, .size = 15, .color = Palette::ink, .text = title});
    valueLabel_ = kitLabel(content, {.frame = {100, 13, W - 135, 19}, .size = 15, .color = Palette::secondary,
                                     .alignment = ui::TextAlignment::Right});
    kitImageView(content, {.frame = {W - 23, 14.5, 8, 16}, .image = ui::Image::named("右箭头进入")});
}

void ProfileValueCell::showValue(const std::optional<std::string>& chosen, const User& user) {
    // An empty chosen string still counts as chosen and blanks the label; only a missing one falls
    // back to the record.
    valueLabel_->setText(chosen ? *chosen : valueOf(user));
}

}  // namespace zarv
