/*
 * Lays out sections of rows from top to bottom and keeps cells just for the rows in or near the
 * visible area. The data source's counts go into sections_ through computeLayout, placeRows gives
 * each row a height and a y, and updateVisibleCells matches cells_ to the result. Geometry queries
 * call ensureLayout first, so they can be made before the first layout pass. Scrolling repeats the
 * last step alone, while a change of width asks for counts and heights again. Row and section
 * changes gather in pending_ until the outermost endUpdates, then applyUpdates moves rows, cells
 * and selection together or falls back to reloadData.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <set>

#include "foundation/Log.h"

namespace ui {

// The defaults hand back the table's own settings. A row height of automaticDimension passes
// through here unchanged and makes askRowHeight measure the cell.
double TableViewDelegate::heightForRow(TableView& t, IndexPath) { return t.rowHeight(); }
// An estimate of zero or less counts as not set.
double TableViewDelegate::estimatedHeightForRow(TableView& t, IndexPath p) {
    return t.estimatedRowHeight() > 0 ? t.estimatedRowHeight() : t.rowHeight();
}
double TableViewDelegate::heightForHeader(TableView& t, int64_t) { return t.sectionHeaderHeight(); }
double TableViewDelegate::heightForFooter(TableView& t, int64_t) { return t.sectionFooterHeight(); }

TableView::TableView(Rect frame, Style style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == Style::Grouped ? Color::hex(0xefeff4) : Color::white());
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::weak_ptr<TableViewDataSource>& ds) {
    dataSource_ = ds;
    setNeedsReload();
    setNeedsLayout();
}

void TableView::setTableDelegate(const std::weak_ptr<TableViewDelegate>& d) {
    tableDelegate_ = d;
    // The same object also becomes the scroll view's delegate, so one call replaces both roles.
    setDelegate(d);
    setNeedsReload();
    setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle s) {
    separatorStyle_ = s;
    // Restyles the cells now in the table; cells that come later, from the pool or new, take the
    // setting in configureCell.
    for (auto& [p, c] : cells_) c->separatorView()->setHidden(s == SeparatorStyle::None);
}

void TableView::setSeparatorColor(Color c) {
    separatorColor_ = c;
    for (auto& [p, cell] : cells_) cell->separatorView()->setBackgroundColor(c);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [p, cell] : cells_) cell->setSeparatorInset(inset);
}

void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
    // The old view leaves before the new one is added, so passing the same view again takes it out
    // and puts it back.
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) addSubview(view);
    // The rows are counted and asked again: a page may set its header with new rows before it reloads.
    if (layoutValid_) {
        computeLayout();
        updateVisibleCells();
    }
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) addSubview(view);
    // The rows are counted and asked again: a page may set its header with new rows before it reloads.
    if (layoutValid_) {
        computeLayout();
        updateVisibleCells();
    }
}

// Reuse ----------------------------------------------------------------------------------------

void TableView::registerCellClass(const std::string& identifier, CellFactory factory) {
    reusePool_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    return reusePool_.dequeue(identifier);
}

// Takes a cell out of use. Callers remove it from cells_ first, so a delegate that looks the row
// up no longer finds it. The delegate is told before the cell enters the pool, while it still
// stands for this path, and the selected state is cleared so the next row to use the cell does not
// inherit it.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell, IndexPath path) {
    cell->removeFromSuperview();
    cell->setSelected(false);
    if (auto d = tableDelegate()) d->didEndDisplayingCell(*this, *cell, path);
    reusePool_.recycle(cell);
}

// Layout ---------------------------------------------------------------------------------------

int64_t TableView::numberOfSections() {
    // The answer comes from the stored layout, not straight from the data source, so it agrees
    // with the rows as they are placed until an update or reload is applied.
    ensureLayout();
    return static_cast<int64_t>(sections_.size());
}

int64_t TableView::numberOfRows(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
    return static_cast<int64_t>(sections_[section].count());
}

// Looks in the layout as it stands, without bringing it up to date. The pointer goes into a vector
// and is good until that section's rows or the list of sections change.
TableView::Row* TableView::rowAt(IndexPath path) {
    if (!validIndexPath(path)) return nullptr;
    return &sections_[static_cast<size_t>(path.section)].rows[static_cast<size_t>(path.row)];
}

// Marks the row so that the next placeRows asks for its height again. Nothing moves until then,
// and a path outside the table is ignored.
void TableView::forgetRowHeight(IndexPath path) {
    Row* row = rowAt(path);
    if (!row) return;
    row->measured.reset();
    row->ask = true;
    sections_[static_cast<size_t>(path.section)].unplaceFrom(static_cast<size_t>(path.row));
}

// updateVisibleCells leads back here through rectForRow and indexPathsForRowsInRect. That ends at
// once because computeLayout has set layoutValid_ by then.
void TableView::ensureLayout() {
    if (!layoutValid_) {
        computeLayout();
        updateVisibleCells();
    }
}

// Finds a height by having the data source fill a real cell, laying it out at the table's width
// and asking what height fits. It costs a full cell per row, and falls back to rowHeight_ when
// there is no source or no cell.
double TableView::measureRow(IndexPath path) {
    auto ds = dataSource();
    if (!ds) return rowHeight_;
    auto cell = ds->cellForRow(*this, path);
    if (!cell) return rowHeight_;
    double w = bounds().width();
    // The width must be set before the fitting height is asked, since wrapped content depends on
    // it; the height here is provisional.
    cell->setFrame({0, 0, w, rowHeight_});
    cell->attachOwnViews();
    cell->layoutIfNeeded();
    double h = cell->sizeThatFits({w, 0}).height;
    bool shown = false;
    for (auto& [p, c] : cells_) shown = shown || c == cell;
    // The source may hand back a cell that is already in the table, and pooling that one would let
    // another row take it while it is on show. A loose cell goes straight to the pool instead of
    // through enqueue, because it was not displayed and the delegate has no end of display to hear
    // about.
    if (!shown && !cell->superview()) reusePool_.recycle(cell);
    return h;
}

void TableView::computeLayout() {
    // Set before the data source is called: a source or delegate that queries the table from its
    // callbacks then reads the layout as built so far instead of starting another one inside this
    // one.
    layoutValid_ = true;
    auto ds = dataSource();
    const int64_t n = ds ? std::max<int64_t>(0, ds->numberOfSections(*this)) : 0;
    // Resizing keeps the entries that are already there, so this refreshes counts and heights
    // without throwing the rows away; reloadData clears sections_ first when a fresh start is
    // wanted. Negative counts are taken as zero.
    sections_.resize(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s) {
        SectionLayout& sec = sections_[static_cast<size_t>(s)];
        sec.rows.resize(static_cast<size_t>(std::max<int64_t>(0, ds->numberOfRows(*this, s))));
        for (Row& row : sec.rows) row.ask = true;
        // With no rows counted as placed, placeRows starts this section from its first row even if
        // its top has not moved.
        sec.placedRows = 0;
    }
    placeRows();
}

double TableView::askRowHeight(IndexPath path, TableViewDelegate* delegate) {
    double h = delegate ? delegate->heightForRow(*this, path) : rowHeight_;
    // automaticDimension may come from the delegate or from rowHeight_ itself; both lead to
    // measuring.
    if (h == automaticDimension) h = measureRow(path);
    // Heights below zero become zero. This keeps the y values of the rows in ascending order,
    // which the binary searches in indexPathsForRowsInRect and indexPathForRowAtPoint depend on.
    return std::max(0.0, h);
}

// Walks down the table with a running y, and asks for the height of a row just where its ask flag
// is set. With a 40 point table header, a 28 point section header and two rows of 44, the rows
// land at 68 and 112, the section footer at 156, and with no footers the content is 156 high.
void TableView::placeRows() {
    auto del = tableDelegate();
    double w = bounds().width();
    double y = 0;
    if (tableHeaderView_) {
        // The header's own height is kept, but its origin and width are overwritten. A header
        // whose height changes later has to be placed again before the rows move.
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, w, f.height()});
        y = f.height();
    }
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto section = static_cast<int64_t>(s);
        SectionLayout& sec = sections_[s];
        sec.headerY = y;
        // Header and footer heights have no ask flag: they are requested on each run, so the
        // delegate should answer them quickly.
        sec.headerHeight = std::max(0.0, del ? del->heightForHeader(*this, section) : sectionHeaderHeight_);
        y += sec.headerHeight;
        // Rows already placed from this top keep their places; the rest follow them.
        size_t r = sec.rowsTop == y ? std::min(sec.placedRows, sec.count()) : 0;
        // When the top has moved, the loop starts at row 0 and gives all the rows a new y, yet
        // rows without the ask flag keep the height they have.
        sec.rowsTop = y;
        // Picks up below the last placed row. With rows of 44 from 100 and two of three placed,
        // the second row is at 144, so the third starts at 188.
        if (r > 0) y = sec.rows[r - 1].y + sec.rows[r - 1].height;
        for (; r < sec.count(); ++r) {
            if (sec.rows[r].ask) {
                const double h = askRowHeight({section, static_cast<int64_t>(r)}, del.get());
                // A delegate that reloaded the table while asked has laid it out already.
                if (s >= sections_.size() || &sections_[s] != &sec || r >= sec.count()) return;
                sec.rows[r].height = h;
                sec.rows[r].ask = false;
            }
            sec.rows[r].y = y;
            y += sec.rows[r].height;
        }
        sec.placedRows = sec.count();
        sec.footerY = y;
        sec.footerHeight = std::max(0.0, del ? del->heightForFooter(*this, section) : sectionFooterHeight_);
        y += sec.footerHeight;
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, y, w, f.height()});
        y += f.height();
    }
    // The width stored here is what layoutSubviews later compares with the bounds to notice a
    // resize.
    setContentSize({w, y});
}

// The visible area grown by the margin above and below, so cells are ready before they scroll into
// view. The height grows by two margins because the top edge has already moved up by one.
Rect TableView::preloadRect() const {
    Rect b = bounds();
    return {b.x(), b.y() - kPreloadMargin, b.width(), b.height() + 2 * kPreloadMargin};
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureLayout();
    std::vector<IndexPath> out;
    double w = bounds().width();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // Skips a section when its rows, from the end of the header to the start of the footer,
        // lie wholly above or below the rectangle.
        if (sec.footerY < rect.minY() || sec.headerY + sec.headerHeight > rect.maxY()) continue;
        // Finds the first row that starts below the rectangle's top, then steps back one, since
        // the row before may reach into it. With rows of 44 from 0 and a rectangle from 100 to
        // 200, the search gives row 3 at 132, the step back gives row 2 at 88, and the loop ends
        // at row 5, which starts at 220.
        auto first = std::upper_bound(sec.rows.begin(), sec.rows.end(), rect.minY(), [](double y, const Row& row) { return y < row.y; });
        size_t r = first == sec.rows.begin() ? 0 : static_cast<size_t>(first - sec.rows.begin()) - 1;
        for (; r < sec.count() && sec.rows[r].y < rect.maxY(); ++r) {
            Rect row{0, sec.rows[r].y, w, sec.rows[r].height};
            // A row without height has no area to intersect, so its top edge is tested instead.
            if (row.height() > 0 ? row.intersects(rect) : rect.contains({rect.x(), row.y()}))
                out.push_back({static_cast<int64_t>(s), static_cast<int64_t>(r)});
        }
    }
    return out;
}

// A pooled cell may carry the look of an earlier setting, so the current separator style, colour
// and editing state are applied before each new use.
void TableView::configureCell(TableViewCell& cell, IndexPath) {
    cell.attachOwnViews();
    cell.separatorView()->setHidden(separatorStyle_ == SeparatorStyle::None);
    cell.separatorView()->setBackgroundColor(separatorColor_);
    if (cell.isEditing() != editing_) cell.setEditing(editing_);
}

void TableView::updateVisibleCells() {
    // Placing cells and calling the delegate can change the offset and lead back here. The inner
    // call returns at once, so cells_ is not altered by a second run halfway through this one.
    if (updatingCells_) return;
    updatingCells_ = true;
    if (!layoutValid_) computeLayout();
    auto ds = dataSource();
    Rect area = preloadRect();
    auto wanted = ds ? indexPathsForRowsInRect(area) : std::vector<IndexPath>{};
    std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    // Cells that are no longer wanted go to the pool before new ones are requested, so the data
    // source can dequeue them for the rows coming in.
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wantedSet.count(it->first)) {
            ++it;
            continue;
        }
        // The cell and its path are copied out because erasing the entry ends the life of both in
        // the map.
        auto cell = it->second;
        IndexPath p = it->first;
        it = cells_.erase(it);
        enqueue(cell, p);
    }
    for (const IndexPath& p : wanted) {
        // This creates an empty entry for a row without a cell. It must be filled or erased below,
        // since the other loops over cells_ use the pointers without testing them.
        auto& slot = cells_[p];
        if (!slot) {
            auto cell = ds->cellForRow(*this, p);
            if (!cell) {
                fnd::Log::warn("TableView: the data source gave no cell for row " + p.description());
                cells_.erase(p);
                continue;
            }
            cell->removeFromSuperview();
            // Stored before the delegate hears of the cell, so cellForRow finds it from inside
            // willDisplayCell.
            slot = cell;
            configureCell(*cell, p);
            cell->setFrame(rectForRow(p));
            // Goes in at the back, so that cells stay behind section headers and pass under the
            // sticky ones.
            insertSubview(cell, 0);
            // Cells lose their selected state in enqueue, so a selected row that scrolls back into
            // range gets it again from selected_.
            if (selected_ && *selected_ == p) cell->setSelected(true);
            cell->layoutIfNeeded();
            if (auto d = tableDelegate()) d->willDisplayCell(*this, *cell, p);
        } else {
            // A cell that stays may still have to move: rows above it can have changed height or
            // number.
            slot->setFrame(rectForRow(p));
        }
    }
    // Comes after the cells, so the sticky headers brought to the front end up above those just
    // added.
    layoutHeadersAndFooters(area);
    updatingCells_ = false;
}

// Runs once for headers and once for footers. Each pass places the views whose sections are in
// range, noting them in shown, then removes those it did not note.
void TableView::layoutHeadersAndFooters(const Rect& area) {
    auto del = tableDelegate();
    double w = bounds().width();
    // The y in content coordinates of the first line below the top inset, where sticky headers
    // rest.
    double top = contentOffset().y + contentInset().top;
    for (int kind = 0; kind < 2; ++kind) {
        auto& views = kind == 0 ? headers_ : footers_;
        std::set<int64_t> shown;
        for (size_t s = 0; s < sections_.size(); ++s) {
            const auto& sec = sections_[s];
            double h = kind == 0 ? sec.headerHeight : sec.footerHeight;
            // A header or footer without height gets no view, and one it had before is removed by
            // the loop at the end.
            if (h <= 0) continue;
            Rect r = kind == 0 ? Rect{0, sec.headerY, w, h} : Rect{0, sec.footerY, w, h};
            bool sticky = style_ == Style::Plain && kind == 0;
            if (sticky) {
                // Plain tables keep a section's header at the top while its rows pass under it.
                Rect sectionRect{0, sec.headerY, w, sec.maxY() - sec.headerY};
                // A sticky header is tested by its whole section, because it must stay while its
                // own place is already far above the area.
                if (!sectionRect.intersects(area)) continue;
                // The header follows the top edge but stays within its section. For a header of 28
                // at 100 in a section that ends at 300, a top of 50 gives 100, a top of 150 gives
                // 150, and a top of 290 gives 272, where the next section pushes it up.
                double y = std::max(sec.headerY, std::min(top, sec.maxY() - h));
                r = {0, y, w, h};
            } else if (!r.intersects(area)) {
                continue;
            }
            int64_t section = static_cast<int64_t>(s);
            shown.insert(section);
            auto it = views.find(section);
            if (it == views.end()) {
                auto v = del ? (kind == 0 ? del->viewForHeader(*this, section) : del->viewForFooter(*this, section)) : nullptr;
                // Nothing is stored when the delegate gives no view, so it is asked again on the
                // next pass.
                if (!v) continue;
                it = views.emplace(section, v).first;
                v->removeFromSuperview();
                addSubview(v);
            } else if (sticky) {
                bringSubviewToFront(it->second);
            }
            it->second->setFrame(r);
        }
        for (auto it = views.begin(); it != views.end();) {
            if (shown.count(it->first)) {
                ++it;
            } else {
                // These views are dropped, not pooled; the delegate is asked for a view again when
                // the section comes back.
                it->second->removeFromSuperview();
                it = views.erase(it);
            }
        }
    }
}

void TableView::layoutSubviews() {
    // placeRows made the content as wide as the bounds, so a difference means the table was
    // resized, and measured heights may no longer fit.
    if (!layoutValid_ || (!sections_.empty() && contentSize().width != bounds().width())) computeLayout();
    updateVisibleCells();
}

void TableView::contentOffsetDidChange() {
    // Setting an offset before the first layout does not load the data; that waits for a layout
    // pass or a query.
    if (layoutValid_) updateVisibleCells();
}

// Data -----------------------------------------------------------------------------------------

void TableView::reloadData() {
    // The cells are moved out before any is enqueued, so a delegate called from enqueue sees a
    // table without cells, not one that is half emptied.
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, c] : old) enqueue(c, p);
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [s, v] : *views) v->removeFromSuperview();
        views->clear();
    }
    // A full reload drops the selection, because the same path may now name other data.
    selected_.reset();
    // Changes still waiting are dropped: the counts read below already include them, and applying
    // them later would count them twice.
    pending_ = {};
    sections_.clear();
    computeLayout();
    updateVisibleCells();
}

// Like the other change methods, it queues the paths and applies them at once unless a batch is
// open. The animation argument is ignored.
void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    pending_.reloadRows.insert(pending_.reloadRows.end(), paths.begin(), paths.end());
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::reloadSections(const std::vector<int64_t>& sections, TableViewRowAnimation) {
    // Row counts of the section may change too: a reload is a delete and insert of the section, whose
    // rows are all new.
    pending_.deleteSections.insert(pending_.deleteSections.end(), sections.begin(), sections.end());
    pending_.insertSections.insert(pending_.insertSections.end(), sections.begin(), sections.end());
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    pending_.insertRows.insert(pending_.insertRows.end(), paths.begin(), paths.end());
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    pending_.deleteRows.insert(pending_.deleteRows.end(), paths.begin(), paths.end());
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::insertSections(const std::vector<int64_t>& sections, TableViewRowAnimation) {
    pending_.insertSections.insert(pending_.insertSections.end(), sections.begin(), sections.end());
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteSections(const std::vector<int64_t>& sections, TableViewRowAnimation) {
    pending_.deleteSections.insert(pending_.deleteSections.end(), sections.begin(), sections.end());
    if (updateDepth_ == 0) applyUpdates();
}

// Batches nest. Only the outermost endUpdates applies the changes, so the data source must match
// the sum of all of them by then.
void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // An endUpdates without its begin is ignored, which keeps the depth from going below zero.
    if (updateDepth_ == 0) return;
    // An empty batch is applied too. It asks again for header and footer heights and for rows
    // marked by forgetRowHeight, so it can be used to move the rows after a height has changed.
    if (--updateDepth_ == 0) applyUpdates();
}

// Checks against the stored layout, which may be older than the data source's present counts.
bool TableView::validIndexPath(IndexPath p) const {
    return p.section >= 0 && p.section < static_cast<int64_t>(sections_.size()) && p.row >= 0 &&
           p.row < static_cast<int64_t>(sections_[static_cast<size_t>(p.section)].count());
}

namespace {

// Sorted and without repeats.
template <class T>
std::vector<T> sortedUnique(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Where a row that stays goes: its old index less the deleted rows before it, then moved down by
// each inserted row at or above it (insertions name the rows as they will be, in ascending order).
int64_t rowAfterUpdate(int64_t row, const std::vector<int64_t>& deleted, const std::vector<int64_t>& inserted) {
    // The lower bound counts just the deletions before the row. Row 5 with rows 1 and 3 deleted
    // becomes 3; insertions at 0 and 4 then take it to 4 and to 5.
    row -= std::lower_bound(deleted.begin(), deleted.end(), row) - deleted.begin();
    // Each step compares with the row as already moved by the earlier insertions, so the order
    // must be ascending.
    for (int64_t at : inserted)
        if (at <= row) ++row;
    return row;
}

}  // namespace

void TableView::applyUpdates() {
    // Taken out first, so changes queued from a callback during this run start a new batch.
    PendingUpdates u = std::move(pending_);
    pending_ = {};
    auto ds = dataSource();
    // Without a valid layout there are no old rows to move, so the data is read afresh.
    if (!layoutValid_ || !ds) {
        reloadData();
        return;
    }
    // The rows move in place: deletions and reloads name the rows as they were, insertions as they
    // will be. Each section's rows are rebuilt only from its first changed row. The heights asked
    // again are those of new and reloaded rows, and of the row above where rows came or went (its
    // height may depend on the row after it, as a feed's last row does); the others keep theirs.
    const size_t oldCount = sections_.size();
    // A bad index does not stop the work at once. It is remembered, and the update ends in a full
    // reload before any cell has been moved.
    bool consistent = true;
    std::vector<bool> sectionDeleted(oldCount, false);
    for (int64_t s : u.deleteSections) {
        if (s < 0 || s >= static_cast<int64_t>(oldCount)) {
            consistent = false;
            continue;
        }
        sectionDeleted[static_cast<size_t>(s)] = true;
    }
    std::vector<std::vector<int64_t>> deleted(oldCount), reloaded(oldCount);
    for (const auto& p : u.deleteRows) {
        if (!validIndexPath(p)) {
            consistent = false;
            continue;
        }
        deleted[static_cast<size_t>(p.section)].push_back(p.row);
    }
    // A reload of a row that does not exist is skipped without failing the update, since it
    // changes no counts.
    for (const auto& p : u.reloadRows)
        if (validIndexPath(p)) reloaded[static_cast<size_t>(p.section)].push_back(p.row);
    for (auto& rows : deleted) rows = sortedUnique(std::move(rows));
    for (auto& rows : reloaded) rows = sortedUnique(std::move(rows));

    // The sections after the update, each with the old section it was (-1 for a new one).
    std::vector<SectionLayout> next;
    std::vector<int64_t> origin;
    next.reserve(oldCount);
    for (size_t o = 0; o < oldCount; ++o) {
        if (sectionDeleted[o]) continue;
        // This takes the rows out of sections_, which is why the old paths are checked before this
        // loop.
        next.push_back(std::move(sections_[o]));
        origin.push_back(static_cast<int64_t>(o));
    }
    // In ascending order each section goes in at its final index. An index equal to the size is
    // allowed and appends.
    for (int64_t s : sortedUnique(u.insertSections)) {
        if (s < 0 || s > static_cast<int64_t>(next.size())) {
            consistent = false;
            continue;
        }
        SectionLayout fresh;
        fresh.rows.resize(static_cast<size_t>(std::max<int64_t>(0, ds->numberOfRows(*this, s))));
        next.insert(next.begin() + s, std::move(fresh));
        // Kept in step with next: both lists must have the same length and order for the lookups
        // below.
        origin.insert(origin.begin() + s, -1);
    }
    std::vector<std::vector<int64_t>> inserted(next.size());
    for (const auto& p : u.insertRows) {
        if (p.section < 0 || p.section >= static_cast<int64_t>(next.size())) {
            consistent = false;
            continue;
        }
        if (origin[static_cast<size_t>(p.section)] < 0) continue;  // the whole section is new already
        inserted[static_cast<size_t>(p.section)].push_back(p.row);
    }
    for (size_t s = 0; s < next.size(); ++s) {
        const int64_t o = origin[s];
        if (o < 0) continue;
        SectionLayout& sec = next[s];
        const auto& gone = deleted[static_cast<size_t>(o)];
        auto& added = inserted[s];
        added = sortedUnique(std::move(added));
        const auto& again = reloaded[static_cast<size_t>(o)];
        // A reloaded row is asked and measured again.
        for (int64_t r : again) {
            // Reloads use the old row numbers, so they are marked before deletions and insertions
            // shift the rows.
            Row& row = sec.rows[static_cast<size_t>(r)];
            row.measured.reset();
            row.ask = true;
        }
        if (!again.empty()) sec.unplaceFrom(static_cast<size_t>(again.front()));
        if (!gone.empty()) {
            const auto from = static_cast<size_t>(gone.front());
            size_t to = from;
            // Closes the gaps in one pass. From A B C D E with 1 and 3 gone, C moves to 1 and E to
            // 2, leaving A C E, and A and C are asked again because a row below them went.
            for (size_t r = from, g = 0; r < sec.count(); ++r) {
                if (g < gone.size() && static_cast<size_t>(gone[g]) == r) {
                    ++g;
                    if (to > 0) sec.rows[to - 1].ask = true;  // the row above a removed one
                    continue;
                }
                sec.rows[to++] = std::move(sec.rows[r]);
            }
            sec.rows.resize(to);
            sec.unplaceFrom(from > 0 ? from - 1 : 0);
        }
        if (!added.empty()) {
            // The list is sorted, so checking its ends is enough: with three rows and two new
            // ones, indices 0 to 4 are allowed. It also ensures that the first new row is not past
            // the end of the old ones, which the split below needs.
            if (added.front() < 0 || added.back() >= static_cast<int64_t>(sec.count() + added.size())) {
                consistent = false;
                continue;
            }
            // From the first new row on: the new rows at their places, the old ones between them.
            const auto from = static_cast<size_t>(added.front());
            std::vector<Row> tail(std::make_move_iterator(sec.rows.begin() + static_cast<ptrdiff_t>(from)),
                                  std::make_move_iterator(sec.rows.end()));
            sec.rows.resize(from + tail.size() + added.size());
            // Merges the new rows with the saved tail. From A B C with new rows at 1 and 3, the
            // tail is B C and the result is A, new, B, new, C; A and B are asked again.
            for (size_t r = from, a = 0, t = 0; r < sec.count(); ++r) {
                if (a < added.size() && static_cast<size_t>(added[a]) == r) {
                    sec.rows[r] = Row{};
                    if (r > 0) sec.rows[r - 1].ask = true;  // the row above a new one
                    ++a;
                } else {
                    sec.rows[r] = std::move(tail[t++]);
                }
            }
            sec.unplaceFrom(from > 0 ? from - 1 : 0);
        }
    }
    // The new layout must agree with the data source on the number of sections and on the rows in
    // each, or cells would be requested for rows that the source does not have.
    if (consistent && static_cast<int64_t>(next.size()) != std::max<int64_t>(0, ds->numberOfSections(*this))) consistent = false;
    for (size_t s = 0; consistent && s < next.size(); ++s)
        if (static_cast<int64_t>(next[s].count()) != std::max<int64_t>(0, ds->numberOfRows(*this, static_cast<int64_t>(s))))
            consistent = false;
    if (!consistent) {
        // The phone stops the app here; a full reload shows the data as it now is.
        fnd::Log::warn("TableView: row counts after an update do not match the data source; reloading");
        reloadData();
        return;
    }
    // The cells and the selection go with their rows; those of deleted and reloaded rows go.
    std::vector<int64_t> sectionAfter(oldCount, -1);
    for (size_t s = 0; s < next.size(); ++s)
        if (origin[s] >= 0) sectionAfter[static_cast<size_t>(origin[s])] = static_cast<int64_t>(s);
    auto movedTo = [&](IndexPath p) -> std::optional<IndexPath> {
        if (p.section < 0 || p.section >= static_cast<int64_t>(oldCount)) return std::nullopt;
        const auto o = static_cast<size_t>(p.section);
        const int64_t s = sectionAfter[o];
        if (s < 0 || std::binary_search(deleted[o].begin(), deleted[o].end(), p.row) ||
            std::binary_search(reloaded[o].begin(), reloaded[o].end(), p.row))
            return std::nullopt;
        // Deletions are kept by old section number and insertions by new one, hence the two
        // different indices.
        return IndexPath{s, rowAfterUpdate(p.row, deleted[o], inserted[static_cast<size_t>(s)])};
    };
    sections_ = std::move(next);
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, cell] : old) {
        if (auto to = movedTo(p)) {
            // The cell moves as it is and the data source is not asked for it again, so changed
            // content in a row that stays needs a reload of that row.
            cells_[*to] = cell;
        } else {
            enqueue(cell, p);
        }
    }
    if (selected_) selected_ = movedTo(*selected_);
    // These views are kept by section number, which may now mean another section, so they are all
    // dropped and requested again.
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [s, v] : *views) v->removeFromSuperview();
        views->clear();
    }
    // computeLayout would mark all rows to be asked again; this keeps the heights of the rows that
    // did not change.
    placeRows();
    updateVisibleCells();
}

// Geometry -------------------------------------------------------------------------------------

Rect TableView::rectForSection(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return {};
    const auto& s = sections_[section];
    return {0, s.headerY, bounds().width(), s.maxY() - s.headerY};
}

Rect TableView::rectForRow(IndexPath p) {
    ensureLayout();
    if (!validIndexPath(p)) return {};
    const auto& s = sections_[p.section];
    const Row& row = s.rows[static_cast<size_t>(p.row)];
    return {0, row.y, bounds().width(), row.height};
}

Rect TableView::rectForHeaderInSection(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return {};
    const auto& s = sections_[section];
    return {0, s.headerY, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return {};
    const auto& s = sections_[section];
    return {0, s.footerY, bounds().width(), s.footerHeight};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureLayout();
    // The left edge counts as inside and the right edge does not.
    if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // The last row that starts at or above the point is the only one that may hold it.
        auto after = std::upper_bound(sec.rows.begin(), sec.rows.end(), p.y, [](double y, const Row& row) { return y < row.y; });
        // Either the section has no rows or they all start below the point.
        if (after == sec.rows.begin()) continue;
        const Row& row = *(after - 1);
        // The bottom edge belongs to the next row: with rows of 44 from 0, a y of 44 gives row 1.
        // A point on a header or footer matches no row.
        if (p.y < row.y + row.height) return IndexPath{static_cast<int64_t>(s), static_cast<int64_t>(after - 1 - sec.rows.begin())};
    }
    return std::nullopt;
}

// Compares addresses, so a cell that has gone back to the pool has no path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [p, c] : cells_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

// cells_ also holds rows in the preload margin, so each frame is tested against the real bounds.
std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureLayout();
    std::vector<IndexPath> out;
    Rect b = bounds();
    for (auto& [p, c] : cells_)
        if (c->frame().intersects(b)) out.push_back(p);
    return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    std::vector<std::shared_ptr<TableViewCell>> out;
    // The paths come from cells_ itself, so this lookup adds no empty entries.
    for (const auto& p : indexPathsForVisibleRows()) out.push_back(cells_[p]);
    return out;
}

// Does not create a cell: a row that exists but lies beyond the preload margin gives nullptr.
std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath path) {
    ensureLayout();
    auto it = cells_.find(path);
    return it == cells_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::headerViewForSection(int64_t section) {
    ensureLayout();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int64_t section) {
    ensureLayout();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

void TableView::scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated) {
    ensureLayout();
    if (!validIndexPath(path)) {
        fnd::Log::warn("TableView: scrollToRow past the end: " + path.description());
        return;
    }
    Rect r = rectForRow(path);
    EdgeInsets in = contentInset();
    // The height left between the insets. At 600 high with insets of 60 and 40 it is 500, and a
    // row from 1000 to 1044 then gives an offset of 940 for Top, 712 for Middle and 484 for
    // Bottom.
    double visibleHeight = bounds().height() - in.top - in.bottom;
    Point o = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top: o.y = r.minY() - in.top; break;
    case TableViewScrollPosition::Middle: o.y = r.midY() - in.top - visibleHeight / 2; break;
    case TableViewScrollPosition::Bottom: o.y = r.maxY() - in.top - visibleHeight; break;
    case TableViewScrollPosition::None:
        // Moves no further than needed to bring the row into view; a row already between the
        // insets leaves the offset alone.
        if (r.minY() < o.y + in.top) {
            o.y = r.minY() - in.top;
        } else if (r.maxY() > o.y + in.top + visibleHeight) {
            o.y = r.maxY() - in.top - visibleHeight;
        }
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near either end may stop short of the requested position, because the content cannot
    // scroll past its limits.
    o.y = std::clamp(o.y, min.y, max.y);
    setContentOffset(o, animated);
}

// Selection and editing ------------------------------------------------------------------------

void TableView::selectRow(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position) {
    ensureLayout();
    // Selection from code: the delegate is not told, unlike in userSelectRow.
    if (selected_) {
        if (auto c = cellForRow(*selected_)) c->setSelected(false, animated);
    }
    // Cleared before the new path is checked, so passing no path or one outside the table leaves
    // nothing selected.
    selected_.reset();
    if (!path || !validIndexPath(*path)) return;
    selected_ = path;
    if (auto c = cellForRow(*path)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(*path, position, animated);
}

// The cell is deselected whether or not its row is the selected one; the stored selection is
// cleared when it matches.
void TableView::deselectRow(IndexPath path, bool animated) {
    if (auto c = cellForRow(path)) c->setSelected(false, animated);
    if (selected_ && *selected_ == path) selected_.reset();
}

// The path of a tap. It does nothing while editing or when selection is off, and the delegate can
// refuse before any state changes.
void TableView::userSelectRow(IndexPath path) {
    ensureLayout();
    if (!allowsSelection_ || editing_ || !validIndexPath(path)) return;
    auto del = tableDelegate();
    if (del && !del->shouldHighlightRow(*this, path)) return;
    // Tapping the selected row again skips the deselection, but didSelectRow is still called for
    // it.
    if (selected_ && *selected_ != path) {
        IndexPath previous = *selected_;
        deselectRow(previous, false);
        if (del) del->didDeselectRow(*this, previous);
    }
    selected_ = path;
    if (auto c = cellForRow(path)) c->setSelected(true);
    if (del) del->didSelectRow(*this, path);
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Cells that come into range later pick up the state in configureCell.
    for (auto& [p, c] : cells_) c->setEditing(editing, animated);
}

// Hands the deletion to the data source and returns true once it has been asked. The table removes
// nothing itself: the source has to change its data and then call deleteRows or reload.
bool TableView::userDeleteRow(IndexPath path) {
    ensureLayout();
    auto ds = dataSource();
    if (!ds || !validIndexPath(path) || !ds->canEditRow(*this, path)) return false;
    auto del = tableDelegate();
    // Without a delegate, a row that the source allows to be edited can be deleted.
    auto style = del ? del->editingStyleForRow(*this, path) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return false;
    ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

}  // namespace ui
