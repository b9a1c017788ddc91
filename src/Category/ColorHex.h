#pragma once

#include <string_view>

#include "ui/Color.h"

namespace zarv {

// A colour from "#RRGGBB", "0XRRGGBB" or "RRGGBB" (any case, white space and newlines around it
// ignored). Texts that do not leave exactly six characters after the prefixes give the clear
// colour; a pair that is not hexadecimal counts 0.
ui::Color colorWithHexString(std::string_view text, double alpha);
inline ui::Color colorWithHexString(std::string_view text) { return colorWithHexString(text, 1); }

// A colour from 0–255 channels, as the designs give them.
inline ui::Color rgb(int r, int g, int b, double a = 1) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0, a); }
// A grey of one 0–255 level.
inline ui::Color greyLevel(int v) { return rgb(v, v, v); }

}  // namespace zarv
