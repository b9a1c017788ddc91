#pragma once

#include <cstdint>

#include "foundation/Value.h"
#include "ui/Color.h"

namespace ui {
class Font;
class Label;
}  // namespace ui

namespace zarv {

// Lays text into lab in font and colour, lineSpacing apart when it takes more than one line (30
// high or more, measured at width on at most two lines); then fits the label to the text at width
// and makes it lineSpacing higher. Text that is not a string empties the label and makes it 0 high.
void setSpacedText(ui::Label& lab, const fnd::Value& text, const ui::Font& font, ui::Color color, int32_t width,
                   int32_t lineSpacing);

}  // namespace zarv
