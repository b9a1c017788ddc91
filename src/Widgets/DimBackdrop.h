#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class Button;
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

// The column of choices in a popup's panel (menus, sheets): one button a title, 165 × 35, centred
// in the panel, the first 54 below its top and each next 45 lower, tagged with its index. `make`
// builds a button for a frame and title in the popup's own look; a tap calls `chosen` with the
// button (bind it weakly to its owner). The panel is made tall enough for the column.
std::vector<std::shared_ptr<ui::Button>> addPopupChoices(
    ui::View& panel, const std::vector<std::string>& titles,
    const std::function<std::shared_ptr<ui::Button>(ui::Rect frame, const std::string& title)>& make,
    std::function<void(ui::Button&)> chosen);

}  // namespace zarv
