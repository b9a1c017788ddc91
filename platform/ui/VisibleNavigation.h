#pragma once

#include <memory>

namespace ui {

class NavigationController;
class ViewController;

// The deepest navigation controller on screen from `start` (a window's root): through what is
// presented on top, each navigation's top page and each tab bar's selected tab. Null when none.
std::shared_ptr<NavigationController> visibleNavigation(const std::shared_ptr<ViewController>& start);

}  // namespace ui
