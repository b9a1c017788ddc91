#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/Value.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace zarv {

// VOZedor's emoticon rich-text layout (class methods; VOZedor inherits them). A text with
// emoticon codes ("[微笑]": a square bracket, ASCII letters, digits or CJK ideographs, a square
// bracket) is laid out as runs of text and 25-point pictures, flowing line by line within a
// width, in one view sized to the result. An optional coloured prefix (a sender's name) leads
// the first line. Main thread only.
class VOZedorEmotion {
public:
    // The side of an emoticon picture and the height of a line.
    static constexpr double kEmotionSide = 25;

    // Whether the text holds at least one emoticon code; false for anything but a string.
    static bool haveBiaoQingWith(const fnd::Value& text);
    // Code (brackets included) → picture name, read once from the bundle's "emotionImage.plist"
    // (empty when it is missing, so every code is laid out as text).
    static fnd::Value SinaEmojiDictionary();

    // Black text, no prefix.
    static std::shared_ptr<ui::View> tuwenhunpai(const fnd::Value& content, int32_t width, const ui::Font& font);
    // No prefix; no colour is black.
    static std::shared_ptr<ui::View> tuwenhunpai(const fnd::Value& content, int32_t width, const ui::Font& font,
                                                 std::optional<ui::Color> textColor);
    // The whole layout. Content or prefix given as a number is shown as its text. Without prefix
    // and codes the answer is one label; otherwise a container of labels and pictures, each
    // tagged with its line, whose frame is (0, 0, widest line, lines × 25). With cover, a
    // picture name gets "_cover" before its four-character extension (appended to a shorter
    // name). Every line holds at least one character, so any width ends.
    static std::shared_ptr<ui::View> tuwenhunpaiWhitStr1(const fnd::Value& prefix, std::optional<ui::Color> prefixColor,
                                                         const ui::Font& prefixFont, const fnd::Value& content,
                                                         int32_t width, const ui::Font& font,
                                                         std::optional<ui::Color> textColor, bool cover = false);

    // The picture name shown for a table value.
    static std::string coverName(const std::string& name, bool cover);
};

}  // namespace zarv
