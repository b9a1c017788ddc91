/*
 * Keeps a tag and draws its name and outline in one shared grey.
 */
#include "Item/XuanzeButton.h"

#include "Widgets/Palette.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

void XuanzeButton::setDict(const Tag& tag) {
    dict_ = tag;
    const ui::Color grey = Palette::slate;
    setTitle(tag.name());
    setTitleColor(grey);
    titleLabel()->setFont(ui::Font::systemFont(12));
    setBorderColor(grey);
    // One physical pixel: a third of a point at scale 3.
    setBorderWidth(1 / ui::Screen::main().scale());
}

}  // namespace zarv
