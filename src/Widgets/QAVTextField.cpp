/*
 * Measures the placeholder in the field's font and draws it from a start point that depends on the
 * measured size.
 */
#include "Widgets/QAVTextField.h"

#include "Category/VOZedorLabel.h"
#include "ui/Painter.h"

namespace zarv {

void QAVTextField::drawPlaceholderInRect(ui::Painter& painter, const ui::Rect& rect) const {
    const ui::Size size = VOZedorLabel::ChangeUILab(nullptr, static_cast<int32_t>(bounds().width()), font(),
                                                    fnd::Value(placeholder()));
    // Fractions are cut off, so 60.8 counts as 60; in a rect 200 wide the box then starts at x =
    // 70.
    const double w = static_cast<int64_t>(size.width), h = static_cast<int64_t>(size.height);
    const ui::Rect box{(rect.width() - w) / 2, (bounds().height() - h) / 2, rect.width() / 2, rect.height()};
    painter.drawText(placeholder(), box, font(), ui::Color::white(), {textAlignment(), ui::LineBreakMode::WordWrap, 0});
}

}  // namespace zarv
