#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {
class ScrollView;
class View;
}  // namespace ui

namespace zarv {

// The scroll view of a sideways strip of titles or chips: no scroll indicators, and a tap on the
// status bar leaves it where it is. Added to `parent` with `frame`.
std::shared_ptr<ui::ScrollView> addSidewaysStrip(ui::View& parent, ui::Rect frame);

}  // namespace zarv
