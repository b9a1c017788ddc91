#pragma once

#include <memory>

#include "Core/SpecialTheme.h"
#include "Widgets/TableSection.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class TableHeadViewCell;

// The head row of a goods special topic: the theme of the last first page and the cell that
// shows it (its picture, title and description).
class ZhuantiHeadRow {
public:
    // Takes the reply's `theme` (nil when the reply has none).
    void take(const fnd::Value& data);
    const SpecialTheme& theme() const { return theme_; }

    // The row's cell, filled from the theme; the last one made stays at hand.
    std::shared_ptr<TableHeadViewCell> cell(ui::TableView& table, ui::IndexPath path);
    const std::shared_ptr<TableHeadViewCell>& lastCell() const { return cell_; }
    // The row's height in a list W wide.
    double height(double W) const;
    // The row as the first section of the page's table: its cell (which the section registers)
    // and height as above; a tap shows no selection. The page holds this row for as long as the section lives.
    TableSection section();

private:
    SpecialTheme theme_;
    std::shared_ptr<TableHeadViewCell> cell_;
};

}  // namespace zarv
