#pragma once

#include <string>

#include "ui/Font.h"
#include "ui/Geometry.h"

// Measured sizes of texts, wrapped at words, in one font.
namespace zarv {

// The bounding size within maxSize (a limit of 0 or less, or beyond any screen, is no limit).
ui::Size sizeWithFont(const std::string& text, const ui::Font& font, ui::Size maxSize);
inline ui::Size sizeWithText(const std::string& text, const ui::Font& font, ui::Size maxSize) {
    return sizeWithFont(text, font, maxSize);
}
// Within the width by 999999, or 999999 by the height.
ui::Size sizeWithFontByWidth(const std::string& text, const ui::Font& font, double width);
ui::Size sizeWithFontByHeight(const std::string& text, const ui::Font& font, double height);

}  // namespace zarv
