/*
 * Answers a table's questions by finding the section concerned and calling the function it
 * supplies. at() is the common step: it maps a table section to a fixed section or to one of the
 * run's, made on demand and kept, and gives null outside the list. The methods that use it then
 * fall back to an empty cell, a zero, no view or the table's default when the section or its
 * function is absent.
 */
#include "Widgets/SectionList.h"

namespace zarv {

std::shared_ptr<SectionList> SectionList::make(std::vector<TableSection> sections, Options options) {
    return make(std::move(sections), {}, options);
}

std::shared_ptr<SectionList> SectionList::make(std::vector<TableSection> sections, SectionRun run, Options options) {
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<SectionList>(new SectionList(std::move(sections), std::move(run), options));
}

void SectionList::showIn(ui::TableView& table, const std::weak_ptr<ui::ScrollViewDelegate>& scrolling) {
    auto self = shared_from_this();
    table.setTableDelegate(self);
    table.setDataSource(self);
    table.setDelegate(scrolling);
    registerCells(table);
}

void SectionList::registerCells(ui::TableView& table) {
    for (const auto& section : sections_)
        if (section.registerCells) section.registerCells(table);
    if (!hasRun()) return;
    // made(0) skips the bounds check of at(), so the run's section(0) is called even while
    // records() is 0 and must not need a record to exist.
    if (const TableSection& first = made(0); first.registerCells) first.registerCells(table);
}

int64_t SectionList::numberOfSections(ui::TableView&) {
    return static_cast<int64_t>(sections_.size()) + (hasRun() ? run_.records() : 0);
}

const TableSection* SectionList::at(int64_t section) {
    const auto fixed = static_cast<int64_t>(sections_.size());
    if (section >= 0 && section < fixed) return &sections_[static_cast<size_t>(section)];
    // With 2 fixed sections and 3 records, table section 4 is record 2, while section 5 would be
    // record 3 and gives null. The count is asked anew, so sections made before the run shrank
    // stay in made_ but are out of reach.
    const int64_t record = section - fixed;
    if (record < 0 || !hasRun() || record >= run_.records()) return nullptr;
    return &made(record);
}

// Fills made_ in order up to the record, because a section's position there is its record's index:
// asking for record 4 first makes 0 to 4. The record must not be negative.
const TableSection& SectionList::made(int64_t record) {
    while (static_cast<int64_t>(made_.size()) <= record) made_.push_back(run_.section(static_cast<int64_t>(made_.size())));
    return made_[static_cast<size_t>(record)];
}

int64_t SectionList::numberOfRows(ui::TableView&, int64_t section) {
    const TableSection* s = at(section);
    return s ? s->rowCount() : 0;
}

std::shared_ptr<ui::TableViewCell> SectionList::cellForRow(ui::TableView& table, ui::IndexPath path) {
    const TableSection* s = at(path.section);
    if (s && s->cell) return s->cell(table, path);
    return std::make_shared<ui::TableViewCell>();
}

double SectionList::heightForRow(ui::TableView& table, ui::IndexPath path) {
    const TableSection* s = at(path.section);
    if (!s) return 0;
    if (!s->height) return ui::TableViewDelegate::heightForRow(table, path);
    const auto measure = [&] { return s->height(path.row, table.bounds().width()); };
    return s->cachesHeights ? table.cachedRowHeight(path, measure) : measure();
}

double SectionList::estimatedHeightForRow(ui::TableView& table, ui::IndexPath path) {
    return options_.estimatesHeights ? heightForRow(table, path) : ui::TableViewDelegate::estimatedHeightForRow(table, path);
}

// The height and the view are asked for separately, so a section with a header but no headerHeight
// gets the table's default height.
double SectionList::heightForHeader(ui::TableView& table, int64_t section) {
    const TableSection* s = at(section);
    return s && s->headerHeight ? s->headerHeight(table.bounds().width()) : ui::TableViewDelegate::heightForHeader(table, section);
}

double SectionList::heightForFooter(ui::TableView& table, int64_t section) {
    const TableSection* s = at(section);
    return s && s->footerHeight ? s->footerHeight(table.bounds().width()) : ui::TableViewDelegate::heightForFooter(table, section);
}

std::shared_ptr<ui::View> SectionList::viewForHeader(ui::TableView&, int64_t section) {
    const TableSection* s = at(section);
    return s && s->header ? s->header() : nullptr;
}

std::shared_ptr<ui::View> SectionList::viewForFooter(ui::TableView&, int64_t section) {
    const TableSection* s = at(section);
    return s && s->footer ? s->footer() : nullptr;
}

void SectionList::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath path) {
    if (options_.fullWidthSeparators) cell.setSeparatorInset({});
    const TableSection* s = at(path.section);
    if (s && s->willDisplay) s->willDisplay(cell, path);
}

void SectionList::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    if (options_.deselectsOnTap) table.deselectRow(path, false);
    const TableSection* s = at(path.section);
    if (s && s->select) s->select(table, path);
}

bool SectionList::canEditRow(ui::TableView&, ui::IndexPath path) {
    const TableSection* s = at(path.section);
    return s && s->canEdit && s->canEdit(path.row);
}

void SectionList::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) {
    // canEditRow() is false for a path outside the list, so the section found below is not null.
    if (style != ui::TableViewCellEditingStyle::Delete || !canEditRow(table, path)) return;
    const TableSection* s = at(path.section);
    if (s->deleteRow) s->deleteRow(table, path);
}

}  // namespace zarv
