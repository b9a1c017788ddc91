/*
 * Searches a navigation stack for a page to return to, falling back to the root; the page overload
 * finds the stack and forwards.
 */
#include "Widgets/PopToNearest.h"

#include "ui/NavigationController.h"

namespace zarv {

void popToNearest(ui::NavigationController& nav,
                  const std::function<bool(const std::shared_ptr<ui::ViewController>& page)>& wanted) {
    // A copy: popping changes the stack.
    const auto stack = nav.viewControllers();
    // Runs from the top down, so the upper of two accepted pages wins.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (wanted(*it)) {
            nav.popToViewController(*it, true);
            return;
        }
    }
    nav.popToRootViewController(true);
}

void popToNearest(const ui::ViewController& from,
                  const std::function<bool(const std::shared_ptr<ui::ViewController>& page)>& wanted) {
    if (auto nav = from.navigationController()) popToNearest(*nav, wanted);
}

}  // namespace zarv
