#pragma once

#include "ui/Button.h"

namespace zarv {

// A per-button switch: while it is on, the button does not show the pressed highlight (changes
// of its highlight are ignored). Off by default.
void setRemoveHighlightEffect(ui::Button& button, bool remove);
bool removeHighlightEffect(const ui::Button& button);

}  // namespace zarv
