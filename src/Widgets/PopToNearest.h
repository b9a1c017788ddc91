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
// The same on the navigation `from` stands in; nothing when it stands in none.
void popToNearest(const ui::ViewController& from,
                  const std::function<bool(const std::shared_ptr<ui::ViewController>& page)>& wanted);
// Back to the nearest page of class Page under `from`, else to the root.
template <class Page>
void popToNearestOf(const ui::ViewController& from) {
    popToNearest(from, [](const std::shared_ptr<ui::ViewController>& page) {
        return std::dynamic_pointer_cast<Page>(page) != nullptr;
    });
}

}  // namespace zarv
