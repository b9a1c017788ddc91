/*
 * Styles a section title from its record and draws the underline along its bottom edge.
 */
#include "Widgets/TitleButton.h"

#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "ui/Label.h"

namespace zarv {

void TitleButton::setDict(const fnd::Value& dict) {
    dict_ = dict;
    setTitle(Tag(dict).name(), ui::Normal);
    setTitleColor(ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0), ui::Normal);
    titleLabel()->setFont(ui::Font::systemFont(14));
    // The underline is measured from the current bounds, so the frame must be set first: a width
    // of 100 gives a line of 74.
    const ui::Size size = bounds().size;
    huaView_ = std::make_shared<ui::View>(ui::Rect{13, size.height - 2, size.width - 26, 2});
    addSubview(huaView_);
}

}  // namespace zarv
