#pragma once

#include <memory>

namespace ui {
class Button;
}

namespace zarv {

class QAVBaseViewController;

// The back arrow over a page whose bar is transparent (a picture runs under it), at the bar's
// back place ("top.back"): a tap pops the page from its navigation.
class OverlayBackButton {
public:
    // Adds the arrow on top of the page's view, which holds it.
    static std::shared_ptr<ui::Button> add(QAVBaseViewController& page);
};

}  // namespace zarv
