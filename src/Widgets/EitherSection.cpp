#include "Widgets/EitherSection.h"

#include <memory>
#include <utility>

namespace zarv {

TableSection eitherSection(std::function<bool()> showsSecond, TableSection first, TableSection second) {
    struct Both {
        TableSection first, second;
        std::function<bool()> showsSecond;
        const TableSection& shown() const { return showsSecond() ? second : first; }
    };
    auto both = std::make_shared<Both>(Both{std::move(first), std::move(second), std::move(showsSecond)});
    TableSection either{
        .cell = [both](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            const TableSection& shown = both->shown();
            return shown.cell ? shown.cell(table, path) : std::make_shared<ui::TableViewCell>();
        },
        .select = [both](ui::TableView& table, ui::IndexPath path) {
            if (const TableSection& shown = both->shown(); shown.select) shown.select(table, path);
        },
        .willDisplay = [both](ui::TableViewCell& cell, ui::IndexPath path) {
            if (const TableSection& shown = both->shown(); shown.willDisplay) shown.willDisplay(cell, path);
        },
        .registerCells = [both](ui::TableView& table) {
            for (const TableSection* section : {&both->first, &both->second})
                if (section->registerCells) section->registerCells(table);
        }};
    if (both->first.rows || both->second.rows) either.rows = [both] { return both->shown().rowCount(); };
    if (both->first.height && both->second.height)
        either.height = [both](int64_t row, double width) { return both->shown().height(row, width); };
    return either;
}

}  // namespace zarv
