#pragma once

#include <cstddef>
#include <random>
#include <span>
#include <string>

#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/TextMeasurer.h"

namespace zarv::bench {

// Words drawn from `words` until the text has at least `characters` characters (a Chinese word
// counts one a character, "Zarv" four).
inline std::string sentence(std::mt19937& rng, std::size_t characters, std::span<const char* const> words) {
    std::string text;
    std::size_t n = 0;
    while (n < characters) {
        std::string w = words[rng() % words.size()];
        n += w == "Zarv" ? 4 : w.size() / 3;
        text += w;
    }
    return text;
}

// The height the text measurer gives `text` in `font` at `width`, of any height: with lineSpacing
// added between its lines and at most `lines` lines (0: as many as it takes) when either is set,
// else as a plain string.
inline double textHeight(const std::string& text, const ui::Font& font, double width, double lineSpacing = 0, int lines = 0) {
    if (lineSpacing == 0 && lines == 0) return ui::TextMeasurer::boundingSize(text, font, {width, 0}).height;
    ui::AttributedText attributed(text);
    attributed.addLineSpacing(attributed.wholeRange(), lineSpacing);
    ui::TextLayoutOptions options;
    options.numberOfLines = lines;
    return ui::TextMeasurer::boundingSize(attributed, font, {width, 0}, options).height;
}

}  // namespace zarv::bench
