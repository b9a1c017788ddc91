#pragma once

#include <functional>
#include <memory>

#include "ui/Geometry.h"

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// The black backdrop behind a popup (menus, sheets, the buy sheet): added to `parent` with
// `frame`, transparent until the popup fades it in; a tap on it calls `dismiss` (bind it weakly
// to its owner).
std::shared_ptr<ui::View> addDimBackdrop(ui::View& parent, ui::Rect frame, std::function<void()> dismiss);

// How a popup comes in over its backdrop: the backdrop fades to 0.66 and the panel to opaque in
// 0.3 s, while the panel springs from `fromScale` to its full size.
void popInOverBackdrop(ui::View& backdrop, ui::View& panel, double fromScale);

// How it goes: the backdrop and the panel fade out in 0.3 s (`alongside`, if any, runs inside the
// same animation), then `dismissed` runs and `popup` takes its views and itself off the screen.
// The end of the fade holds `popup` weakly: it does nothing once the popup is gone.
void fadeOutOverBackdrop(ui::View& popup, ui::View& backdrop, ui::View& panel, std::function<void()> alongside,
                         std::function<void()> dismissed);

}  // namespace zarv
