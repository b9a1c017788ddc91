/*
 * Measures and draws one text, plain or attributed, centred vertically in the bounds.
 * sizeThatFits, textRect and paint all take their text from drawingText and measure with the same
 * font and options, so the size asked for and the lines drawn agree. text_ mirrors the attributed
 * string's characters, which lets the empty checks look at text_ alone.
 */
#include "ui/Label.h"

#include <cmath>

#include "ui/Painter.h"
#include "ui/TextMeasurer.h"

namespace ui {

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    text_ = text;
    // Without this the old attributed text would still win in drawingText.
    attributed_.reset();
    setNeedsLayout();
}

AttributedText Label::attributedText() const {
    if (attributed_) return *attributed_;
    TextAttributes a;
    a.font = font_;
    a.color = textColor_;
    return AttributedText(text_, a);
}

void Label::setAttributedText(const AttributedText& text) {
    attributed_ = text;
    text_ = text.string();
    setNeedsLayout();
}

AttributedText Label::drawingText() const {
    if (attributed_) return *attributed_;
    // Plain text goes without font or colour, which are passed separately, so paint can use the
    // highlighted or dimmed colour.
    return AttributedText(text_);
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    double width = size.width > 0 ? size.width : 0;
    auto r = TextMeasurer::measure(drawingText(), font_, {width, 0}, options_);
    // Rounds up to whole points, but 20.0000000001 stays 20 where 20.2 becomes 21.
    return {std::ceil(r.size.width - 1e-9), std::ceil(r.size.height - 1e-9)};
}

TextMeasurer::Result Label::layoutInBounds() const {
    Rect b = bounds();
    auto r = TextMeasurer::measure(drawingText(), font_, {b.width(), b.height()}, options_);
    if (r.lineCount > 0 || text_.empty()) return r;
    // Bounds lower than one line still show the first line, centred on them.
    TextLayoutOptions firstLine = options_;
    firstLine.numberOfLines = 1;
    return TextMeasurer::measure(drawingText(), font_, {b.width(), 0}, firstLine);
}

int Label::displayedLineCount() const {
    if (text_.empty()) return 0;
    return layoutInBounds().lineCount;
}

Rect Label::textRect() const {
    Rect b = bounds();
    Size s = layoutInBounds().size;
    // Text 20 high in bounds of 44 starts 12 down; in bounds of 10 it starts at -5 and sticks out
    // equally above and below.
    return {b.x(), b.y() + (b.height() - s.height) / 2, b.width(), s.height};
}

void Label::paint(Painter& painter) const {
    if (text_.empty()) return;
    Color color = highlighted_ ? highlightedTextColor() : textColor_;
    // Halves the colour's own alpha, so an already translucent colour gets fainter still.
    if (!enabled_) color = color.withAlpha(color.a * 0.5);
    painter.drawText(drawingText(), textRect(), font_, color, options_);
}

}  // namespace ui
