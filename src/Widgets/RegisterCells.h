#pragma once

namespace zarv {

// Registers each of Cells under its own reuse identifier on a table or collection view, as
// registerCell<Cell>() does for one: registerCells<HeadCell, RowCell>(table).
template <class... Cells, class List>
void registerCells(List& list) {
    (list.template registerCell<Cells>(), ...);
}

}  // namespace zarv
