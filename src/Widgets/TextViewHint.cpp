#include "Widgets/TextViewHint.h"

#include <algorithm>
#include <cmath>

namespace zarv {

std::shared_ptr<ui::Label> addTextViewHint(ui::TextView& box, const std::string& text, ui::Color color) {
    constexpr double kMargin = 5, kLineHeight = 20;
    const double width = std::max(0.0, box.bounds().width() - 2 * kMargin);
    auto label = std::make_shared<ui::Label>(ui::Rect{kMargin, kMargin, width, kLineHeight});
    label->setAccessibilityIdentifier("text.placeholder");
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(color);
    label->setFont(box.font());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setText(text);
    const double fitted = std::ceil(label->sizeThatFits({width, 0}).height - 1e-9);
    if (fitted > kLineHeight) label->setFrame({kMargin, kMargin, width, fitted});
    box.addSubview(label);
    return label;
}

}  // namespace zarv
