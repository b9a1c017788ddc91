#pragma once

#include <string>

#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

using cairo_t = struct _cairo;

namespace ui {

// Text layout with pango (on a cairo image surface, 72 dpi so that one pango pixel is one point,
// no hinting, unrounded glyph positions): the same sizes on every run and every machine.
// Main thread only.
class TextMeasurer {
public:
    struct Result {
        Size size;       // bounding size of the lines that fit (not rounded)
        int lineCount;   // lines that fit
        int totalLines;  // lines the text needs without a limit
    };

    // Lays out `text` (runs without a font use `font`) within maxSize; a width or height of 0 or
    // less is unlimited. Lines past options.numberOfLines or past the height are left out.
    static Result measure(const AttributedText& text, const Font& font, Size maxSize, const TextLayoutOptions& options = {});
    static Size boundingSize(const AttributedText& text, const Font& font, Size maxSize, const TextLayoutOptions& options = {});
    static Size boundingSize(const std::string& text, const Font& font, Size maxSize, const TextLayoutOptions& options = {});

    // The height of one line of the font.
    static double lineHeight(const Font& font);
    // Makes the font ready for the first text laid out in it: finding the font's faces takes a
    // millisecond or two, which would otherwise fall in the frame that first shows that size.
    static void prepareFont(const Font& font);
    // The text as it shows on one line of the given width: cut at the end with "…" when it does
    // not fit (the phone's tail truncation), unchanged when it fits.
    static std::string truncatedTail(const std::string& text, const Font& font, double width);

    // Where the caret stands before the UTF-16 index of the text laid out as draw() lays it out in
    // a rectangle of the given width (0 or less: one unwrapped line): x and the line's top from the
    // rectangle's top-left corner, width 0, the line's height. An empty text has its caret where
    // the alignment puts the first character.
    static Rect caretRect(const AttributedText& text, const Font& font, double width, const TextLayoutOptions& options,
                          int64_t index);

    // Draws the text into a cairo context in rect, lines from the top of rect, with the same
    // layout as measure(). Runs without a colour use `color`.
    static void draw(cairo_t* cr, const AttributedText& text, const Font& font, Color color, const Rect& rect,
                     const TextLayoutOptions& options);
};

}  // namespace ui
