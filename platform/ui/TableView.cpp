#include "ui/TableView.h"

#include <algorithm>
#include <set>

#include "foundation/Log.h"

namespace ui {

double TableViewDelegate::heightForRow(TableView& t, IndexPath) { return t.rowHeight(); }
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
    setDelegate(d);
    setNeedsReload();
    setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle s) {
    separatorStyle_ = s;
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
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) addSubview(view);
    if (layoutValid_) {
        computeLayout();
        updateVisibleCells();
    }
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) addSubview(view);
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

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell, IndexPath path) {
    cell->removeFromSuperview();
    cell->setSelected(false);
    if (auto d = tableDelegate()) d->didEndDisplayingCell(*this, *cell, path);
    reusePool_.recycle(cell);
}

// Layout ---------------------------------------------------------------------------------------

int64_t TableView::numberOfSections() {
    ensureLayout();
    return static_cast<int64_t>(sections_.size());
}

int64_t TableView::numberOfRows(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
    return static_cast<int64_t>(sections_[section].rowY.size());
}

void TableView::ensureLayout() {
    if (!layoutValid_) {
        computeLayout();
        updateVisibleCells();
    }
}

double TableView::measureRow(IndexPath path) {
    auto ds = dataSource();
    if (!ds) return rowHeight_;
    auto cell = ds->cellForRow(*this, path);
    if (!cell) return rowHeight_;
    double w = bounds().width();
    cell->setFrame({0, 0, w, rowHeight_});
    cell->attachOwnViews();
    cell->layoutIfNeeded();
    double h = cell->sizeThatFits({w, 0}).height;
    bool shown = false;
    for (auto& [p, c] : cells_) shown = shown || c == cell;
    if (!shown && !cell->superview()) reusePool_.recycle(cell);
    return h;
}

void TableView::computeLayout() {
    layoutValid_ = true;
    auto ds = dataSource();
    auto del = tableDelegate();
    double w = bounds().width();
    double y = 0;
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, w, f.height()});
        y = f.height();
    }
    sectionsTop_ = y;
    sections_.clear();
    int64_t n = ds ? std::max<int64_t>(0, ds->numberOfSections(*this)) : 0;
    sections_.resize(n);
    for (int64_t s = 0; s < n; ++s) {
        SectionLayout& sec = sections_[s];
        sec.headerY = y;
        sec.headerHeight = std::max(0.0, del ? del->heightForHeader(*this, s) : sectionHeaderHeight_);
        y += sec.headerHeight;
        int64_t rows = std::max<int64_t>(0, ds->numberOfRows(*this, s));
        sec.rowY.resize(rows);
        sec.rowHeight.resize(rows);
        for (int64_t r = 0; r < rows; ++r) {
            double h = del ? del->heightForRow(*this, {s, r}) : rowHeight_;
            if (h == automaticDimension) h = measureRow({s, r});
            sec.rowY[r] = y;
            sec.rowHeight[r] = std::max(0.0, h);
            y += sec.rowHeight[r];
        }
        sec.footerY = y;
        sec.footerHeight = std::max(0.0, del ? del->heightForFooter(*this, s) : sectionFooterHeight_);
        y += sec.footerHeight;
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, y, w, f.height()});
        y += f.height();
    }
    setContentSize({w, y});
}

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
        if (sec.footerY < rect.minY() || sec.headerY + sec.headerHeight > rect.maxY()) continue;
        auto first = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), rect.minY());
        size_t r = first == sec.rowY.begin() ? 0 : static_cast<size_t>(first - sec.rowY.begin()) - 1;
        for (; r < sec.rowY.size() && sec.rowY[r] < rect.maxY(); ++r) {
            Rect row{0, sec.rowY[r], w, sec.rowHeight[r]};
            if (row.height() > 0 ? row.intersects(rect) : rect.contains({rect.x(), row.y()}))
                out.push_back({static_cast<int64_t>(s), static_cast<int64_t>(r)});
        }
    }
    return out;
}

void TableView::configureCell(TableViewCell& cell, IndexPath) {
    cell.attachOwnViews();
    cell.separatorView()->setHidden(separatorStyle_ == SeparatorStyle::None);
    cell.separatorView()->setBackgroundColor(separatorColor_);
    if (cell.isEditing() != editing_) cell.setEditing(editing_);
}

void TableView::updateVisibleCells() {
    if (updatingCells_) return;
    updatingCells_ = true;
    if (!layoutValid_) computeLayout();
    auto ds = dataSource();
    Rect area = preloadRect();
    auto wanted = ds ? indexPathsForRowsInRect(area) : std::vector<IndexPath>{};
    std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wantedSet.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath p = it->first;
        it = cells_.erase(it);
        enqueue(cell, p);
    }
    for (const IndexPath& p : wanted) {
        auto& slot = cells_[p];
        if (!slot) {
            auto cell = ds->cellForRow(*this, p);
            if (!cell) {
                fnd::Log::warn("TableView: the data source gave no cell for row " + p.description());
                cells_.erase(p);
                continue;
            }
            cell->removeFromSuperview();
            slot = cell;
            configureCell(*cell, p);
            cell->setFrame(rectForRow(p));
            insertSubview(cell, 0);
            if (selected_ && *selected_ == p) cell->setSelected(true);
            cell->layoutIfNeeded();
            if (auto d = tableDelegate()) d->willDisplayCell(*this, *cell, p);
        } else {
            slot->setFrame(rectForRow(p));
        }
    }
    layoutHeadersAndFooters(area);
    updatingCells_ = false;
}

void TableView::layoutHeadersAndFooters(const Rect& area) {
    auto del = tableDelegate();
    double w = bounds().width();
    double top = contentOffset().y + contentInset().top;
    for (int kind = 0; kind < 2; ++kind) {
        auto& views = kind == 0 ? headers_ : footers_;
        std::set<int64_t> shown;
        for (size_t s = 0; s < sections_.size(); ++s) {
            const auto& sec = sections_[s];
            double h = kind == 0 ? sec.headerHeight : sec.footerHeight;
            if (h <= 0) continue;
            Rect r = kind == 0 ? Rect{0, sec.headerY, w, h} : Rect{0, sec.footerY, w, h};
            bool sticky = style_ == Style::Plain && kind == 0;
            if (sticky) {
                // Plain tables keep a section's header at the top while its rows pass under it.
                Rect sectionRect{0, sec.headerY, w, sec.maxY() - sec.headerY};
                if (!sectionRect.intersects(area)) continue;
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
                it->second->removeFromSuperview();
                it = views.erase(it);
            }
        }
    }
}

void TableView::layoutSubviews() {
    if (!layoutValid_ || (!sections_.empty() && contentSize().width != bounds().width())) computeLayout();
    updateVisibleCells();
}

void TableView::contentOffsetDidChange() {
    if (layoutValid_) updateVisibleCells();
}

// Data -----------------------------------------------------------------------------------------

void TableView::reloadData() {
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, c] : old) enqueue(c, p);
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [s, v] : *views) v->removeFromSuperview();
        views->clear();
    }
    selected_.reset();
    pending_ = {};
    rowHeightCache_.clear();
    computeLayout();
    updateVisibleCells();
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    pending_.reloadRows.insert(pending_.reloadRows.end(), paths.begin(), paths.end());
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::reloadSections(const std::vector<int64_t>& sections, TableViewRowAnimation) {
    for (int64_t s : sections) {
        if (s < 0 || s >= static_cast<int64_t>(sections_.size())) continue;
        for (size_t r = 0; r < sections_[s].rowY.size(); ++r) pending_.reloadRows.push_back({s, static_cast<int64_t>(r)});
    }
    // Row counts of the section may change too: a reload is a delete and insert of the section.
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

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) applyUpdates();
}

bool TableView::validIndexPath(IndexPath p) const {
    return p.section >= 0 && p.section < static_cast<int64_t>(sections_.size()) && p.row >= 0 &&
           p.row < static_cast<int64_t>(sections_[p.section].rowY.size());
}

void TableView::applyUpdates() {
    PendingUpdates u = std::move(pending_);
    pending_ = {};
    auto ds = dataSource();
    if (!layoutValid_ || !ds) {
        reloadData();
        return;
    }
    // Rows added at the ends of their sections only (the common "load more"): no row moves.
    const bool appendsOnly = [&]() -> bool {
        if (!u.deleteRows.empty() || !u.reloadRows.empty() || !u.deleteSections.empty() || !u.insertSections.empty()) return false;
        if (std::max<int64_t>(0, ds->numberOfSections(*this)) != static_cast<int64_t>(sections_.size())) return false;
        auto inserts = u.insertRows;
        std::sort(inserts.begin(), inserts.end());
        if (std::adjacent_find(inserts.begin(), inserts.end()) != inserts.end()) return false;
        std::vector<int64_t> added(sections_.size(), 0);
        for (const auto& p : inserts) {
            if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size())) return false;
            if (p.row < static_cast<int64_t>(sections_[p.section].rowY.size())) return false;
            ++added[p.section];
        }
        // Distinct rows from the old end up, below the new count, as many as the section grew: exactly
        // its new tail.
        for (size_t s = 0; s < sections_.size(); ++s) {
            const int64_t rows = std::max<int64_t>(0, ds->numberOfRows(*this, static_cast<int64_t>(s)));
            if (static_cast<int64_t>(sections_[s].rowY.size()) + added[s] != rows) return false;
        }
        for (const auto& p : inserts)
            if (p.row >= static_cast<int64_t>(sections_[p.section].rowY.size()) + added[p.section]) return false;
        return true;
    }();
    if (appendsOnly) {
        // The cells and the selection stay where they are.
        for (auto* views : {&headers_, &footers_}) {
            for (auto& [s, v] : *views) v->removeFromSuperview();
            views->clear();
        }
        computeLayout();
        updateVisibleCells();
        return;
    }
    // The model: for each section after the update, the old section it was (or -1, new) and for
    // each row the old row it was (or -1, new or reloaded).
    struct Sec {
        int64_t old;
        bool fresh;
        std::vector<int64_t> rows;
    };
    std::vector<Sec> model;
    for (size_t s = 0; s < sections_.size(); ++s) {
        Sec sec{static_cast<int64_t>(s), false, {}};
        for (size_t r = 0; r < sections_[s].rowY.size(); ++r) sec.rows.push_back(static_cast<int64_t>(r));
        model.push_back(std::move(sec));
    }
    bool consistent = true;
    auto findOld = [&](int64_t oldSection) -> Sec* {
        for (auto& s : model)
            if (s.old == oldSection && !s.fresh) return &s;
        return nullptr;
    };
    // Deletions and reloads name the rows as they were.
    for (const auto& p : u.deleteRows) {
        Sec* s = validIndexPath(p) ? findOld(p.section) : nullptr;
        if (!s) {
            consistent = false;
            continue;
        }
        std::replace(s->rows.begin(), s->rows.end(), p.row, int64_t(-2));
    }
    for (const auto& p : u.reloadRows) {
        Sec* s = validIndexPath(p) ? findOld(p.section) : nullptr;
        if (s) std::replace(s->rows.begin(), s->rows.end(), p.row, int64_t(-1));
    }
    for (auto& s : model) std::erase(s.rows, int64_t(-2));
    std::set<int64_t> deadSections(u.deleteSections.begin(), u.deleteSections.end());
    for (int64_t s : deadSections)
        if (s < 0 || s >= static_cast<int64_t>(sections_.size())) consistent = false;
    std::erase_if(model, [&](const Sec& s) { return deadSections.count(s.old) > 0; });
    // Insertions name the rows as they will be.
    std::set<int64_t> newSections(u.insertSections.begin(), u.insertSections.end());
    for (int64_t s : newSections) {
        if (s < 0 || s > static_cast<int64_t>(model.size())) {
            consistent = false;
            continue;
        }
        Sec fresh{-1, true, {}};
        int64_t rows = std::max<int64_t>(0, ds->numberOfRows(*this, s));
        fresh.rows.assign(rows, -1);
        model.insert(model.begin() + s, std::move(fresh));
    }
    auto inserts = u.insertRows;
    std::sort(inserts.begin(), inserts.end());
    for (const auto& p : inserts) {
        if (p.section < 0 || p.section >= static_cast<int64_t>(model.size())) {
            consistent = false;
            continue;
        }
        Sec& s = model[p.section];
        if (s.fresh) continue;  // the whole section is new already
        if (p.row < 0 || p.row > static_cast<int64_t>(s.rows.size())) {
            consistent = false;
            continue;
        }
        s.rows.insert(s.rows.begin() + p.row, -1);
    }
    if (consistent && static_cast<int64_t>(model.size()) != std::max<int64_t>(0, ds->numberOfSections(*this))) consistent = false;
    for (size_t s = 0; consistent && s < model.size(); ++s)
        if (static_cast<int64_t>(model[s].rows.size()) != std::max<int64_t>(0, ds->numberOfRows(*this, static_cast<int64_t>(s))))
            consistent = false;
    if (!consistent) {
        // The phone stops the app here; a full reload shows the data as it now is.
        fnd::Log::warn("TableView: row counts after an update do not match the data source; reloading");
        reloadData();
        return;
    }
    // Carry the cells and the selection over to their new rows.
    std::map<IndexPath, IndexPath> moved;  // old -> new
    for (size_t s = 0; s < model.size(); ++s)
        for (size_t r = 0; r < model[s].rows.size(); ++r)
            if (model[s].old >= 0 && model[s].rows[r] >= 0)
                moved[{model[s].old, model[s].rows[r]}] = {static_cast<int64_t>(s), static_cast<int64_t>(r)};
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, cell] : old) {
        auto it = moved.find(p);
        if (it != moved.end()) {
            cells_[it->second] = cell;
        } else {
            enqueue(cell, p);
        }
    }
    std::map<IndexPath, double> heights;
    for (auto& [p, h] : rowHeightCache_)
        if (auto it = moved.find(p); it != moved.end()) heights[it->second] = h;
    rowHeightCache_ = std::move(heights);
    if (selected_) {
        auto it = moved.find(*selected_);
        if (it != moved.end()) {
            selected_ = it->second;
        } else {
            selected_.reset();
        }
    }
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [s, v] : *views) v->removeFromSuperview();
        views->clear();
    }
    computeLayout();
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
    return {0, s.rowY[p.row], bounds().width(), s.rowHeight[p.row]};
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
    if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r)
            if (p.y >= sec.rowY[r] && p.y < sec.rowY[r] + sec.rowHeight[r])
                return IndexPath{static_cast<int64_t>(s), static_cast<int64_t>(r)};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [p, c] : cells_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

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
    for (const auto& p : indexPathsForVisibleRows()) out.push_back(cells_[p]);
    return out;
}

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
    double visibleHeight = bounds().height() - in.top - in.bottom;
    Point o = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top: o.y = r.minY() - in.top; break;
    case TableViewScrollPosition::Middle: o.y = r.midY() - in.top - visibleHeight / 2; break;
    case TableViewScrollPosition::Bottom: o.y = r.maxY() - in.top - visibleHeight; break;
    case TableViewScrollPosition::None:
        if (r.minY() < o.y + in.top) {
            o.y = r.minY() - in.top;
        } else if (r.maxY() > o.y + in.top + visibleHeight) {
            o.y = r.maxY() - in.top - visibleHeight;
        }
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    o.y = std::clamp(o.y, min.y, max.y);
    setContentOffset(o, animated);
}

// Selection and editing ------------------------------------------------------------------------

void TableView::selectRow(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position) {
    ensureLayout();
    if (selected_) {
        if (auto c = cellForRow(*selected_)) c->setSelected(false, animated);
    }
    selected_.reset();
    if (!path || !validIndexPath(*path)) return;
    selected_ = path;
    if (auto c = cellForRow(*path)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(*path, position, animated);
}

void TableView::deselectRow(IndexPath path, bool animated) {
    if (auto c = cellForRow(path)) c->setSelected(false, animated);
    if (selected_ && *selected_ == path) selected_.reset();
}

void TableView::userSelectRow(IndexPath path) {
    ensureLayout();
    if (!allowsSelection_ || editing_ || !validIndexPath(path)) return;
    auto del = tableDelegate();
    if (del && !del->shouldHighlightRow(*this, path)) return;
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
    for (auto& [p, c] : cells_) c->setEditing(editing, animated);
}

bool TableView::userDeleteRow(IndexPath path) {
    ensureLayout();
    auto ds = dataSource();
    if (!ds || !validIndexPath(path) || !ds->canEditRow(*this, path)) return false;
    auto del = tableDelegate();
    auto style = del ? del->editingStyleForRow(*this, path) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return false;
    ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

}  // namespace ui
