/*
 * Looks the page up in the navigation's stack by pointer identity, pops back to it when found and
 * pushes it otherwise; a null page is ignored.
 */
#include "Core/PushOrReturn.h"

#include <algorithm>

#include "ui/NavigationController.h"

namespace zarv {

void pushOrReturn(ui::NavigationController& nav, const std::shared_ptr<ui::ViewController>& page, bool animated) {
    if (!page) return;
    const auto& stack = nav.viewControllers();
    if (std::find(stack.begin(), stack.end(), page) == stack.end()) nav.pushViewController(page, animated);
    else nav.popToViewController(page, animated);
}

}  // namespace zarv
