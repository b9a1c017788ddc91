#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace zarv {

// Registers each of Cells under its own reuse identifier on a table or collection view, as
// registerCell<Cell>() does for one: registerCells<HeadCell, RowCell>(table).
template <class... Cells, class List>
void registerCells(List& list) {
    (list.template registerCell<Cells>(), ...);
}

// A reused cell of class Cell for path, filled through one of its setup methods:
//   return dequeueFilled<TieZiVideoCell>(table, path, &TieZiVideoCell::setupTieZiVideoCell, block);
template <class Cell, class List, class Path, class Setup, class... Args>
std::shared_ptr<Cell> dequeueFilled(List& list, Path path, Setup setup, Args&&... args) {
    auto cell = list.template dequeue<Cell>(path);
    std::invoke(setup, *cell, std::forward<Args>(args)...);
    return cell;
}

}  // namespace zarv
