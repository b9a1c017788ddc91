#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Widgets/TableSection.h"
#include "ui/TableView.h"

namespace zarv {

// A run of sections after a list's fixed ones, one per record of a list its owner keeps (an order
// a section, a group of posts a section):
//
// - records() is asked each time the table counts its sections: the run has that many;
// - section(record) makes the section of the record at that index; the list makes it the first
//   time the table asks about the index and keeps it for its own life, so the section serves
//   whichever record stands at its index: it reads its record when asked, never when made;
// - the run's cells are those its sections register, asked of its first section (made then,
//   if the table has not asked about it yet) when the list registers its cells;
// - a run without either is no run.
struct SectionRun {
    std::function<int64_t()> records{};
    std::function<TableSection(int64_t record)> section{};
};

// A table's data source and row delegate over a list of sections, owned by the page that shows
// the table:
//
// - the table's first sections are sections(), the fixed ones, then come the run's, if any: the
//   list's length is the table's number of sections;
// - each question about a row goes to its section with the row's index in it, heights with the
//   table's width (a run's section is found by its place, however long the run); a section
//   that has no answer leaves the table's default (see TableSection);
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
    static std::shared_ptr<SectionList> make(std::vector<TableSection> sections, SectionRun run, Options options);

    void showIn(ui::TableView& table, const std::weak_ptr<ui::ScrollViewDelegate>& scrolling);
    // Registers on table the cells of the sections that register their own (showIn does too).
    void registerCells(ui::TableView& table);

    const std::vector<TableSection>& sections() const { return sections_; }
    const TableSection& section(int64_t index) const { return sections_.at(static_cast<size_t>(index)); }
    bool hasRun() const { return run_.records && run_.section; }

    int64_t numberOfSections(ui::TableView&) override;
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
    SectionList(std::vector<TableSection> sections, SectionRun run, Options options)
        : sections_(std::move(sections)), run_(std::move(run)), options_(options) {}
    const TableSection* at(int64_t section);
    const TableSection& made(int64_t record);

    std::vector<TableSection> sections_;
    SectionRun run_;
    // The run's sections made so far, by record (a deque: a section keeps its place while the
    // run grows, even under a question it is answering).
    std::deque<TableSection> made_;
    Options options_;
};

}  // namespace zarv
