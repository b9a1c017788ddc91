#pragma once

#include "ui/Button.h"

namespace zarv {

// A button of the order tabs bar that never shows a pressed look: highlight changes are ignored.
class TabButton : public ui::Button {
public:
    using ui::Button::Button;
    void setHighlighted(bool highlighted) override {}
};

}  // namespace zarv
