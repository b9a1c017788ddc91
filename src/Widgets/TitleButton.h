#pragma once

#include "Widgets/NamedTabButton.h"

namespace zarv {

// A title of the goods pages' section strip: its underline is 2 points high, 13 points in from
// either side.
class TitleButton : public NamedTabButton {
public:
    explicit TitleButton(ui::Rect frame = {}) : NamedTabButton(frame, {.inset = 13, .thickness = 2}) {}
};

}  // namespace zarv
