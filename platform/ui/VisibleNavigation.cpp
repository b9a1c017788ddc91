/*
 * Walks down from the topmost presented controller through navigation and tab containers,
 * remembering the last navigation controller passed.
 */
#include "ui/VisibleNavigation.h"

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace ui {

std::shared_ptr<NavigationController> visibleNavigation(const std::shared_ptr<ViewController>& start) {
    std::shared_ptr<NavigationController> found;
    auto vc = start ? start->topPresentedViewController() : nullptr;
    while (vc) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            // Overwritten at each level, so a navigation inside another one's tab bar wins over
            // the outer one.
            found = nav;
            vc = nav->topViewController();
        } else if (auto tab = std::dynamic_pointer_cast<TabBarController>(vc)) {
            vc = tab->selectedViewController();
        } else {
            break;
        }
    }
    return found;
}

}  // namespace ui
