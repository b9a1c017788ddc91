#pragma once

#include "ui/TextField.h"

namespace zarv {

// A text field whose placeholder is drawn in white, centred on the field's width, in a box half
// as wide as the text area (a longer placeholder wraps inside it).
class QAVTextField : public ui::TextField {
public:
    using TextField::TextField;

    void drawPlaceholderInRect(ui::Painter& painter, const ui::Rect& rect) const override;
};

}  // namespace zarv
