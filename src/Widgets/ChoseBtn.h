#pragma once

#include "Widgets/NamedTabButton.h"

namespace zarv {

// A chip of the category bars of the item lists and of the Me page: its underline is 2.5 points
// high, 3 points in from either side.
class ChoseBtn : public NamedTabButton {
public:
    explicit ChoseBtn(ui::Rect frame = {}) : NamedTabButton(frame, {.inset = 3, .thickness = 2.5}) {}
};

}  // namespace zarv
