#pragma once

#include <optional>

#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/TextMeasurer.h"
#include "ui/TextStyle.h"
#include "ui/View.h"

namespace ui {

// A read-only text: plain (text, font, colour) or attributed. Takes no touches by default. The
// text is drawn centred vertically in the bounds, as many lines as numberOfLines and the height
// allow, and at least its first line: bounds lower than a line show that line centred on them,
// reaching past their top and bottom (nothing is cut unless a view clips).
class Label : public View {
public:
    explicit Label(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // The attributed text when one was set (or the plain text with the label's font and colour).
    AttributedText attributedText() const;
    void setAttributedText(const AttributedText& text);
    bool hasAttributedText() const { return attributed_.has_value(); }

    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    Color highlightedTextColor() const { return highlightedTextColor_.value_or(textColor_); }
    void setHighlightedTextColor(Color c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    TextAlignment textAlignment() const { return options_.alignment; }
    void setTextAlignment(TextAlignment a) { options_.alignment = a; }
    // 1 by default; 0 means as many as needed.
    int numberOfLines() const { return options_.numberOfLines; }
    void setNumberOfLines(int n) { options_.numberOfLines = std::max(0, n); }
    LineBreakMode lineBreakMode() const { return options_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode m) { options_.lineBreakMode = m; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSizeToFitWidth_ = a; }
    const TextLayoutOptions& layoutOptions() const { return options_; }

    // The size the text needs within size.width (0 or less: no limit), rounded up to whole
    // points; the height limit is not applied (as the phone's labels do).
    Size sizeThatFits(Size size) const override;
    // Lines the text takes in the current width (within numberOfLines).
    int displayedLineCount() const;
    // Where the text is drawn in the bounds.
    Rect textRect() const;

    std::string displayedText() const override { return text_; }
    void paint(Painter& painter) const override;

private:
    AttributedText drawingText() const;
    TextMeasurer::Result layoutInBounds() const;

    std::string text_;
    std::optional<AttributedText> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextLayoutOptions options_{TextAlignment::Left, LineBreakMode::TruncateTail, 1};
    double preferredMaxLayoutWidth_ = 0;
    bool adjustsFontSizeToFitWidth_ = false;
};

}  // namespace ui
