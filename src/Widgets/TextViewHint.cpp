#include "Widgets/TextViewHint.h"

#include <algorithm>
#include <cmath>

namespace zarv {

std::shared_ptr<ui::Label> addTextViewHint(ui::TextView& box, const std::string& text, ui::Color color) {
    constexpr double kLineHeight = 20;
    // Where the typed text starts: across, the container inset and the line's padding; down, the
    // 20-point line 3 points above the container's top inset (5 points with the default inset).
    const ui::EdgeInsets inset = box.textContainerInset();
    const double x = inset.left + ui::TextView::kLineFragmentPadding, y = std::max(0.0, inset.top - 3);
    const double width = std::max(0.0, box.bounds().width() - x - inset.right - ui::TextView::kLineFragmentPadding);
    auto label = std::make_shared<ui::Label>(ui::Rect{x, y, width, kLineHeight});
    label->setAccessibilityIdentifier("text.placeholder");
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(color);
    label->setFont(box.font());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setText(text);
    const double fitted = std::ceil(label->sizeThatFits({width, 0}).height - 1e-9);
    if (fitted > kLineHeight) label->setFrame({x, y, width, fitted});
    box.addSubview(label);
    return label;
}

}  // namespace zarv
