#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextRange.h"

namespace ui {

// The attributes a run of text may carry. Unset values fall back to the drawing view's own
// (a label's font and text colour).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    bool strikethrough = false;
    std::optional<Color> strikethroughColor;
    bool underline = false;
    // Paragraph style: extra space between lines, in points.
    std::optional<double> lineSpacing;
    // Letter spacing, in points.
    std::optional<double> kern;

    static TextAttributes withFont(const Font& f) {
        TextAttributes a;
        a.font = f;
        return a;
    }
    static TextAttributes withColor(Color c) {
        TextAttributes a;
        a.color = c;
        return a;
    }

    // Sets what `other` sets (strike-through and underline when other has them on).
    void merge(const TextAttributes& other);
    bool operator==(const TextAttributes&) const = default;
};

// A text with attributes over ranges counted in UTF-16 units, as the app counts them.
class AttributedText {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedText() = default;
    explicit AttributedText(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    int64_t length() const { return length_; }
    bool empty() const { return text_.empty(); }

    // Replaces the attributes over the range (clamped to the text).
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Adds attributes over the range, keeping the others.
    void addAttributes(TextRange range, const TextAttributes& attributes);
    void addFont(TextRange range, const Font& font);
    void addColor(TextRange range, Color color);
    void addStrikethrough(TextRange range, std::optional<Color> color = std::nullopt);
    void addLineSpacing(TextRange range, double spacing);
    TextRange wholeRange() const { return {0, length_}; }

    void append(const AttributedText& other);
    void append(const std::string& text, const TextAttributes& attributes = {});
    void replaceCharacters(TextRange range, const std::string& text);

    TextAttributes attributesAt(int64_t index) const;
    // Runs of equal attributes covering the whole text, in order.
    const std::vector<Run>& runs() const { return runs_; }
    // The same text with `defaults` filled in wherever a run leaves a value unset.
    AttributedText withDefaults(const TextAttributes& defaults) const;
    // The largest paragraph line spacing set anywhere (0 when none).
    double lineSpacing() const;

    bool operator==(const AttributedText&) const = default;

private:
    void splitAt(int64_t index);
    void coalesce();

    std::string text_;
    int64_t length_ = 0;
    std::vector<Run> runs_;
};

}  // namespace ui
