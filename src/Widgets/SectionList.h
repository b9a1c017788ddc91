#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Widgets/TableSection.h"
#include "ui/TableView.h"

namespace zarv {

// A table's data source and row delegate over a list of sections, owned by the page that shows
// the table:
//
// - the table's section n is sections()[n]; the list's length is the table's number of sections;
// - each question about a row goes to its section with the row's index in it, heights with the
//   table's width; a section that has no answer leaves the table's default (see TableSection);
// - estimatesHeights: a row's estimated height is its height (for rows whose height is cheap
//   to know), otherwise the table's estimate;
// - fullWidthSeparators: each cell's separator runs the table's whole width, as on the app's
//   base page (its cells are given no inset when shown); otherwise the cell keeps its own;
// - a row can be edited where its section's canEdit says so; a committed deletion goes to the
//   section's deleteRow, and only for a row it lets edit (other edits are dropped);
// - deselectsOnTap: a tapped row is deselected before its section hears of the tap;
// - a path outside the list gets an empty cell and a height of 0 (a table that is reloading);
// - showIn makes the list the table's data source and row delegate and leaves the scrolling to
//   the owner (its scroll delegate), which the table, like the list, holds weakly.
class SectionList : public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public std::enable_shared_from_this<SectionList> {
public:
    struct Options {
        bool estimatesHeights = false;
        bool deselectsOnTap = false;
        bool fullWidthSeparators = true;
    };

    static std::shared_ptr<SectionList> make(std::vector<TableSection> sections, Options options);
    static std::shared_ptr<SectionList> make(std::vector<TableSection> sections) { return make(std::move(sections), {}); }

    void showIn(ui::TableView& table, const std::weak_ptr<ui::ScrollViewDelegate>& scrolling);
    // Registers on table the cells of the sections that register their own (showIn does too).
    void registerCells(ui::TableView& table) const;

    const std::vector<TableSection>& sections() const { return sections_; }
    const TableSection& section(int64_t index) const { return sections_.at(static_cast<size_t>(index)); }

    int64_t numberOfSections(ui::TableView&) override { return static_cast<int64_t>(sections_.size()); }
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView& table, ui::IndexPath path) override;
    double estimatedHeightForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeader(ui::TableView& table, int64_t section) override;
    double heightForFooter(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::View> viewForFooter(ui::TableView& table, int64_t section) override;
    void willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRow(ui::TableView& table, ui::IndexPath path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;

private:
    SectionList(std::vector<TableSection> sections, Options options) : sections_(std::move(sections)), options_(options) {}
    const TableSection* at(int64_t section) const;

    std::vector<TableSection> sections_;
    Options options_;
};

}  // namespace zarv
