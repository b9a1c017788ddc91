#pragma once

#include <memory>

#include "Category/ScreenSize.h"
#include "ui/Color.h"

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

// The same start for a white cell that shows no selection.
template <class Cell>
std::shared_ptr<Cell> makeWhiteScreenWideCell(double height) {
    auto cell = makeScreenWideCell<Cell>(height);
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(Cell::SelectionStyle::None);
    return cell;
}

// A screen-wide cell that lays itself out in code: its layout runs once the cell is owned, so that
// the actions the layout binds can hold the cell weakly. Name the cell when the layout is
// inherited: makeLaidOutCell<Cell>(height, &Cell::layout).
template <class Cell>
std::shared_ptr<Cell> makeLaidOutCell(double height, void (Cell::*layout)()) {
    auto cell = makeScreenWideCell<Cell>(height);
    (cell.get()->*layout)();
    return cell;
}

}  // namespace zarv
