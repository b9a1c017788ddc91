#pragma once

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How a block of text is laid out in its rectangle (labels, buttons' titles, fields).
struct TextLayoutOptions {
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // 0: as many lines as fit.
    int numberOfLines = 0;
    bool operator==(const TextLayoutOptions&) const = default;
};

}  // namespace ui
