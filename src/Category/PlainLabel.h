#pragma once

#include <memory>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// The labels most rows and headers are built of: a frame, the system font of a size and a colour.
namespace zarv {

std::shared_ptr<ui::Label> plainLabel(const ui::Rect& frame, double size, ui::Color color);
// The same label, added to parent.
std::shared_ptr<ui::Label> plainLabelIn(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame, double size,
                                        ui::Color color);

}  // namespace zarv
