#pragma once

#include <string>

#include "foundation/Value.h"
#include "ui/Color.h"

namespace zarv {

// The description of one poster element, a dictionary: "type" (1 picture, 2 text), "main" (1 for
// the element that places its group), "x", "y", "w", "h" (percents of the placing area), and
// "url" for pictures, "Text", "TextColor" ([r, g, b, a] from 0 to 1), "TextAlignment" (0 left,
// 1 centre, 2 right) and "FontSize" for texts. The group keeps each copy with the view it made for it.
struct PosterElementSpec {
    static fnd::Value picture(int x, int y, int w, int h, bool main, const std::string& url);
    static fnd::Value text(int x, int y, int w, int h, bool main, const std::string& text, ui::Color color,
                           int alignment, int fontSize);
    static fnd::Value colorValue(ui::Color color);
    static ui::Color color(const fnd::Value& value);
};

// The templates: lists of element descriptions.
fnd::Value Template_02();
fnd::Value Template_04();

}  // namespace zarv
