#pragma once

#include <cstddef>
#include <iterator>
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

// A chat message's text: 2 to 26 of a conversation's words, an emoticon code before one word in
// eight.
inline std::string chatText(std::mt19937& rng) {
    static const char* const kWords[] = {"在吗", "这款", "耳机", "什么时候", "补货", "？", "已经", "下单了", "，", "谢谢", "周末",
                                         "发货", "好的", "Zarv", "颜色", "还有", "白色", "吗", "。", "降噪", "效果", "不错"};
    static const char* const kCodes[] = {"[微笑]", "[哈哈]", "[点赞]", "[害羞]", "[鼓掌]", "[爱心]"};
    std::string text;
    const unsigned words = 2 + rng() % 25;
    for (unsigned w = 0; w < words; ++w) {
        if (rng() % 8 == 0) text += kCodes[rng() % std::size(kCodes)];
        text += kWords[rng() % std::size(kWords)];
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
