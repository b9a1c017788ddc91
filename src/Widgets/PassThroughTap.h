#pragma once

#include <functional>
#include <memory>

namespace ui {
class TapGestureRecognizer;
class View;
}  // namespace ui

namespace zarv {

// Adds to `view` a tap recognizer that calls `action` and leaves the touch to the control under
// it as well: a form's tap anywhere that ends editing. Bind the action weakly to its owner.
std::shared_ptr<ui::TapGestureRecognizer> addPassThroughTap(ui::View& view, std::function<void()> action);

}  // namespace zarv
