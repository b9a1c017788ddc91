#pragma once

#include "ui/Button.h"

namespace zarv {

// The title button of the goods page's top tab bar (a plain button of its own class).
class TBarButton : public ui::Button {
public:
    using ui::Button::Button;
};

}  // namespace zarv
