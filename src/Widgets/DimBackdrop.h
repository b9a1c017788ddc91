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

}  // namespace zarv
