#pragma once

#include "Core/OrderLine.h"

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// The chips of a bought line's options, "颜色:" then "红色" in grey 12: left to right, each
// `height` high, a chip that would pass `limit` opening a new line 20 below. Adds them to area
// when given; answers the top of the last line.
double layOptionChips(const RecordList<OrderLine::Standard>& standards, double limit, double height, ui::View* area);

}  // namespace zarv
