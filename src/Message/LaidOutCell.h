#pragma once

#include <memory>

#include "Widgets/ScreenWideCell.h"

namespace zarv {

// How a message list cell that lays itself out in code is made: screen wide and `height` high
// with its content view filling it, then its own layout, run once the cell is owned so that the
// actions the layout binds can hold the cell weakly. The layout works from the cell's bounds.
template <class Cell>
std::shared_ptr<Cell> makeLaidOutCell(double height, void (Cell::*layout)()) {
    auto cell = makeScreenWideCell<Cell>(height);
    (cell.get()->*layout)();
    return cell;
}

}  // namespace zarv
