#pragma once

#include <functional>
#include <memory>

#include "ui/Geometry.h"

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// The card of one goods in a row of two: white with a one-pixel grey border; a tap on it runs
// tapped (bind it weakly to the row). The caller fills it and adds it to the row.
std::shared_ptr<ui::View> makeGoodsCard(const ui::Rect& frame, std::function<void()> tapped);

}  // namespace zarv
