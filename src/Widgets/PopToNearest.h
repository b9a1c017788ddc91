#pragma once

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace zarv {

// Goes back, animated, to the page nearest the top of nav's stack that wanted accepts, else to
// the root: where a flow ends, it returns to the page it began from.
void popToNearest(ui::NavigationController& nav,
                  const std::function<bool(const std::shared_ptr<ui::ViewController>& page)>& wanted);

}  // namespace zarv
