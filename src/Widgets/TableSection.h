#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace zarv {

// One section of a page's table, made of what it answers for its rows:
//
// - rows() is asked each time the table counts; a section without it has one row;
// - height(row, width) is the row's height for the table's width; without it, the table's
//   rowHeight; with cachesHeights, each row is measured once and its height kept by the table
//   (TableView::cachedRowHeight) until the row is reloaded;
// - cell(table, path) dequeues the cell of path.row and sets it up from the section's record
//   (path.section is the section's place in its list, to hand on to the table);
// - select(table, path) is a tap on a row; without it a tap leaves the row as the table does;
// - willDisplay(cell, path) is told of a cell the table is about to show, its frame set (after the
//   list's own separator rule, see SectionList);
// - canEdit(row) says whether the row can be swiped away; without it no row can (the table's
//   default); deleteRow(table, path) is the user's deletion of a row canEdit allows (a swipe, or
//   the delete button of the edit mode), the only edit the table commits;
// - registerCells(table) registers the cells the section dequeues, on the table it is shown in
//   (the page registers them itself for a section without it);
// - headerHeight / footerHeight (width) size the section's header and footer, header() and
//   footer() make their views; without them the table's own heights and no views.
//
// A section reads its record where its owner keeps it (it captures a reference or the owner
// weakly); the owner keeps the record for as long as the section lives.
struct TableSection {
    std::function<int64_t()> rows{};
    std::function<double(int64_t row, double width)> height{};
    bool cachesHeights = false;
    std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, ui::IndexPath)> cell{};
    std::function<void(ui::TableView&, ui::IndexPath)> select{};
    std::function<void(ui::TableViewCell&, ui::IndexPath)> willDisplay{};
    std::function<bool(int64_t row)> canEdit{};
    std::function<void(ui::TableView&, ui::IndexPath)> deleteRow{};
    std::function<void(ui::TableView&)> registerCells{};
    std::function<double(double width)> headerHeight{};
    std::function<std::shared_ptr<ui::View>()> header{};
    std::function<double(double width)> footerHeight{};
    std::function<std::shared_ptr<ui::View>()> footer{};

    int64_t rowCount() const { return rows ? rows() : 1; }
};

}  // namespace zarv
