/*
 * Builds one table section that forwards each question to whichever of several sections is current
 * at that moment. eitherSection is the two-section case of oneOfSections. The handlers share one
 * All object, which lives as long as any of them does. Whether the result answers rows and height
 * at all is settled once, when it is built.
 */
#include "Widgets/EitherSection.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zarv {

TableSection eitherSection(std::function<bool()> showsSecond, TableSection first, TableSection second) {
    return oneOfSections([showsSecond = std::move(showsSecond)] { return showsSecond() ? size_t{1} : size_t{0}; },
                         {std::move(first), std::move(second)});
}

TableSection oneOfSections(std::function<size_t()> shown, std::vector<TableSection> sections) {
    struct All {
        std::vector<TableSection> sections;
        std::function<size_t()> shown;
        // Asks shown() afresh on each call and clamps it: with three sections, 5 gives index 2. At
        // least one section is required, as at() throws on an empty list.
        const TableSection& current() const { return sections.at(std::min(shown(), sections.size() - 1)); }
    };
    auto all = std::make_shared<All>(All{std::move(sections), std::move(shown)});
    TableSection one{
        .cell = [all](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            const TableSection& current = all->current();
            // The caller must get a cell, so a section without a maker yields a blank one.
            return current.cell ? current.cell(table, path) : std::make_shared<ui::TableViewCell>();
        },
        .select = [all](ui::TableView& table, ui::IndexPath path) {
            if (const TableSection& current = all->current(); current.select) current.select(table, path);
        },
        .willDisplay = [all](ui::TableViewCell& cell, ui::IndexPath path) {
            if (const TableSection& current = all->current(); current.willDisplay) current.willDisplay(cell, path);
        },
        .registerCells = [all](ui::TableView& table) {
            for (const TableSection& section : all->sections)
                if (section.registerCells) section.registerCells(table);
        }};
    const auto every = [&all](auto has) { return std::all_of(all->sections.begin(), all->sections.end(), has); };
    if (!every([](const TableSection& s) { return !s.rows; })) one.rows = [all] { return all->current().rowCount(); };
    // Set only when every section has a height, so the call inside never meets an empty function.
    if (every([](const TableSection& s) { return static_cast<bool>(s.height); }))
        one.height = [all](int64_t row, double width) { return all->current().height(row, width); };
    return one;
}

}  // namespace zarv
