/*
 * Turns a record into a titled button with an underline, which markChosen then recolours together
 * with the title.
 */
#include "Widgets/NamedTabButton.h"

#include "Core/Tag.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

void NamedTabButton::setDict(const fnd::Value& dict) {
    dict_ = dict;
    setTitle(Tag(dict).name(), ui::Normal);
    setTitleColor(Palette::muted, ui::Normal);
    titleLabel()->setFont(ui::Font::systemFont(14));
    // The frame is worked out once from the current bounds: a 80 by 40 button with inset 10 and
    // thickness 2 gets {10, 38, 60, 2}.
    const ui::Size size = bounds().size;
    const auto [inset, thickness] = underline_;
    huaView_ = kitView(*this, {.frame = {inset, size.height - thickness, size.width - 2 * inset, thickness}});
}

void NamedTabButton::markChosen(bool chosen) {
    setTitleColor(chosen ? Palette::ink : Palette::muted, ui::Normal);
    if (huaView_) huaView_->setBackgroundColor(chosen ? Palette::brand : ui::Color::white());
}

}  // namespace zarv
