/*
 * Builds a label from a frame, a system font size and a text colour; the variant with a parent,
 * which must not be null, also adds the label to it.
 */
#include "Category/PlainLabel.h"

#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<ui::Label> plainLabel(const ui::Rect& frame, double size, ui::Color color) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

std::shared_ptr<ui::Label> plainLabelIn(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame, double size,
                                        ui::Color color) {
    auto l = plainLabel(frame, size, color);
    parent->addSubview(l);
    return l;
}

}  // namespace zarv
