/*
 * Keeps the theme of the latest reply and serves it as a one-cell table section. Height and cell
 * content both come from theme_, so take() has to run before the table asks for them again.
 */
#include "Home/ZhuantiHeadRow.h"

#include "Home/TableHeadViewCell.h"

namespace zarv {

void ZhuantiHeadRow::take(const fnd::Value& data) { theme_ = SpecialTheme::ofReply(data); }

std::shared_ptr<TableHeadViewCell> ZhuantiHeadRow::cell(ui::TableView& table, ui::IndexPath path) {
    cell_ = table.dequeue<TableHeadViewCell>(path);
    cell_->setUpHeadViewWithDict(theme_);
    return cell_;
}

double ZhuantiHeadRow::height(double W) const { return TableHeadViewCell::tabelHeadViewCellHeight(theme_, W); }

// The callbacks capture this, so the object must also stay at the same address while the section
// is in use.
TableSection ZhuantiHeadRow::section() {
    return {.height = [this](int64_t, double width) { return height(width); },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> { return cell(table, path); },
            .select = [](ui::TableView& table, ui::IndexPath path) {
                if (auto shown = table.cellForRow(path)) shown->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<TableHeadViewCell>(); }};
}

}  // namespace zarv
