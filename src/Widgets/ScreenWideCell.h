#pragma once

#include <memory>

#include "Category/ScreenSize.h"

namespace zarv {

// How a cell's builder starts: the cell as wide as the screen and `height` high, its content view
// filling it. The builder lays the rest out from the cell's own bounds.
template <class Cell>
std::shared_ptr<Cell> makeScreenWideCell(double height) {
    auto cell = std::make_shared<Cell>();
    cell->setFrame({0, 0, screenWidth(), height});
    cell->contentView()->setFrame(cell->bounds());
    return cell;
}

}  // namespace zarv
