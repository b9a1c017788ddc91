#pragma once

#include <memory>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace sim {

// What of a window a person sees, for the simulator's gestures and the wanderer's choices.

// Not hidden and not (nearly) transparent.
bool isVisible(const ui::View& view);

struct ShownView {
    std::shared_ptr<ui::View> view;
    ui::Rect rect;  // the part of the view inside the window and its clipping ancestors
};

// The visible views of the window, the window first, in drawing order (back to front).
std::vector<ShownView> backToFront(ui::Window& window);
// The same, front to back.
std::vector<ShownView> frontToBack(ui::Window& window);

// The innermost navigation controller at or below vc, along visible children, that has a page to
// go back from.
std::shared_ptr<ui::NavigationController> navigationToPop(const std::shared_ptr<ui::ViewController>& vc);

}  // namespace sim
