#pragma once

#include <memory>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace zarv {

// Shows a page on a navigation stack the way every opener of the app does: a page that stands on
// the stack already (the message centre, one for the run, opened again from a page above it or
// from its own rows) is gone back to, the pages above it popped, and stays as it is when it is on
// top; any other page is pushed. A page stands once on a stack, and the navigation ignores a push
// of one that stands on it: a tap that would do nothing.
void pushOrReturn(ui::NavigationController& nav, const std::shared_ptr<ui::ViewController>& page, bool animated);

}  // namespace zarv
