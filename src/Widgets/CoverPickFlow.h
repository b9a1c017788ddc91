#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

// Picks one photo of the album and crops it: the photo picker, then the crop page, pushed on a
// navigation controller. The crop's result goes to `cropped`, which pushes the next page over
// the two (they stay on the stack, so that its own back walk can skip them). Cancelling either
// page pops it when it is still on top. The flow holds the navigation controller weakly.
class CoverPickFlow {
public:
    using Cropped = std::function<void(ui::ImagePtr source, ui::ImagePtr cropped)>;

    // An empty title keeps the picker's own.
    static void start(const std::shared_ptr<ui::NavigationController>& nav, const std::string& title, Cropped cropped);
};

}  // namespace zarv
