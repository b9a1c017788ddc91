/*
 * Shows a data source's items as cells placed by a layout object, keeping views only for what is
 * near the visible area. computeLayout() reads the counts into counts_ and lets the layout
 * prepare; updateVisibleCells() then compares the wanted elements with cells_ and supplementary_
 * and recycles, moves or creates views. Changes clear layoutValid_, and the next layout pass or a
 * query through ensureLayout() does the work. Edits adjust predicted counts between openChange()
 * and applyUpdate(), which checks them against the data source. Selection is kept as index paths
 * in selected_, apart from the cells.
 */
#include "ui/CollectionView.h"

#include <algorithm>
#include <set>

#include "foundation/Log.h"

namespace ui {

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame) {
    setBackgroundColor(Color::black());
    setCollectionViewLayout(std::move(layout));
}

CollectionView::CollectionView(Rect frame, const CollectionViewFlowLayout& layout)
    : CollectionView(frame, std::make_shared<CollectionViewFlowLayout>(layout)) {}

CollectionView::~CollectionView() {
    // The layout points back with a plain pointer and may be shared beyond this view, so the link
    // is cut before the view goes.
    if (layout_) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // Null is replaced by a flow layout, because the rest of the code uses layout_ without a
    // check.
    if (!layout) layout = std::make_shared<CollectionViewFlowLayout>();
    if (layout_) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    invalidateLayout();
}

void CollectionView::setLayout(const CollectionViewFlowLayout& layout) {
    setCollectionViewLayout(std::make_shared<CollectionViewFlowLayout>(layout));
}

void CollectionView::invalidateLayout() {
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(const std::weak_ptr<CollectionViewDataSource>& ds) {
    dataSource_ = ds;
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::setCollectionDelegate(const std::weak_ptr<CollectionViewDelegate>& d) {
    collectionDelegate_ = d;
    setDelegate(d);
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::registerCellClass(const std::string& identifier, CellFactory factory) {
    reusePool_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath) {
    return reusePool_.dequeue(identifier);
}

void CollectionView::registerSupplementaryViewClass(const std::string& kind, const std::string& identifier,
                                                    SupplementaryFactory f) {
    supplementaryFactories_[{kind, identifier}] = std::move(f);
}

std::shared_ptr<View> CollectionView::dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
                                                                      IndexPath path) {
    // A view already showing for this kind and section is handed back, whatever the identifier.
    // Otherwise the factory makes a new one, or null comes back for an unregistered pair.
    if (auto it = supplementary_.find({kind, path.section}); it != supplementary_.end()) return it->second;
    auto f = supplementaryFactories_.find({kind, identifier});
    return f == supplementaryFactories_.end() || !f->second ? nullptr : f->second();
}

// Callers take the cell out of cells_ first. Recycling comes last, so the delegate gets the cell
// before the pool can hand it to another item.
void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell, IndexPath path) {
    cell->removeFromSuperview();
    cell->setSelected(false);
    if (auto d = collectionDelegate()) d->didEndDisplayingCell(*this, *cell, path);
    reusePool_.recycle(cell);
}

// Layout ---------------------------------------------------------------------------------------

void CollectionView::ensureLayout() {
    if (!layoutValid_) {
        computeLayout();
        updateVisibleCells();
    }
}

int64_t CollectionView::numberOfSections() {
    ensureLayout();
    return static_cast<int64_t>(counts_.size());
}

int64_t CollectionView::numberOfItems(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(counts_.size())) return 0;
    return counts_[static_cast<size_t>(section)];
}

// Judges a path by counts_ from the last computeLayout(), so the layout must be current before a
// call.
bool CollectionView::valid(IndexPath p) const {
    return p.section >= 0 && p.section < static_cast<int64_t>(counts_.size()) && p.row >= 0 &&
           p.row < counts_[static_cast<size_t>(p.section)];
}

void CollectionView::computeLayout() {
    // Valid from here on, so that the layout's questions about counts do not start another pass.
    layoutValid_ = true;
    counts_.clear();
    if (auto ds = dataSource()) {
        int64_t n = std::max<int64_t>(0, ds->numberOfSections(*this));
        counts_.reserve(static_cast<size_t>(n));
        for (int64_t s = 0; s < n; ++s) counts_.push_back(std::max<int64_t>(0, ds->numberOfItems(*this, s)));
    }
    preparedBounds_ = bounds();
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

// Only marks the layout stale; the caller must go on to updateVisibleCells(), which recomputes it.
// Bounds that need no new layout become the reference for the next comparison.
void CollectionView::checkBoundsChange() {
    Rect b = bounds();
    if (!layoutValid_ || b == preparedBounds_) return;
    if (layout_->shouldInvalidateLayoutForBoundsChange(b)) layoutValid_ = false;
    else preparedBounds_ = b;
}

void CollectionView::updateVisibleCells() {
    // Data source and delegate calls below can lead back here, for instance by a query after
    // invalidateLayout(). The nested call returns at once, so it does not change the maps under
    // the running loops.
    if (updatingCells_) return;
    updatingCells_ = true;
    if (!layoutValid_) computeLayout();
    auto ds = dataSource();
    Rect b = bounds();
    // Growing the area makes cells shortly before they scroll into view, so cells_ also holds some
    // that are not visible.
    Rect area = b.insetBy(-kPreloadMargin, -kPreloadMargin);
    std::map<IndexPath, Rect> wanted;
    std::map<std::pair<std::string, int64_t>, Rect> wantedSupplementary;
    if (ds) {
        for (auto& a : layout_->layoutAttributesForElementsInRect(area)) {
            if (a.isCell()) {
                if (valid(a.indexPath)) wanted[a.indexPath] = a.frame;
            } else if (a.indexPath.section >= 0 && a.indexPath.section < static_cast<int64_t>(counts_.size()) &&
                       !a.frame.isEmpty()) {
                wantedSupplementary[{std::string(a.representedElementKind), a.indexPath.section}] = a.frame;
            }
        }
    }
    // Cells that left go to the pool before new ones are requested, so the data source can reuse
    // them in this same pass.
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath p = it->first;
        it = cells_.erase(it);
        enqueue(cell, p);
    }
    // wanted has entries only when ds is set, so ds needs no check here. An item whose cell was
    // null gets no entry in cells_ and is asked for again on the next pass.
    for (const auto& [p, f] : wanted) {
        auto it = cells_.find(p);
        if (it != cells_.end()) {
            it->second->setFrame(f);
            continue;
        }
        auto cell = ds->cellForItem(*this, p);
        if (!cell) {
            fnd::Log::warn("CollectionView: the data source gave no cell for item " + p.description());
            continue;
        }
        cell->removeFromSuperview();
        cell->attachOwnViews();
        cell->setFrame(f);
        // Index 0 puts the cell beneath the other subviews, so headers and footers stay on top.
        insertSubview(cell, 0);
        cells_[p] = cell;
        // enqueue() deselects a cell before it is reused, so its look for this item has to come
        // from selected_.
        if (std::find(selected_.begin(), selected_.end(), p) != selected_.end()) cell->setSelected(true);
        cell->layoutIfNeeded();
        if (auto d = collectionDelegate()) d->willDisplayCell(*this, *cell, p);
    }
    // Headers and footers.
    std::set<std::pair<std::string, int64_t>> shown;
    for (const auto& [key, r] : wantedSupplementary) {
        auto it = supplementary_.find(key);
        if (it == supplementary_.end()) {
            auto v = ds->viewForSupplementaryElement(*this, key.first, {key.second, 0});
            if (!v) continue;
            v->removeFromSuperview();
            addSubview(v);
            it = supplementary_.emplace(key, v).first;
        }
        it->second->setFrame(r);
        shown.insert(key);
    }
    // Views that are no longer wanted are let go, not pooled. Without a data source nothing is
    // wanted, so this removes them all.
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        if (shown.count(it->first)) {
            ++it;
        } else {
            it->second->removeFromSuperview();
            it = supplementary_.erase(it);
        }
    }
    updatingCells_ = false;
}

void CollectionView::layoutSubviews() {
    checkBoundsChange();
    if (!layoutValid_) computeLayout();
    updateVisibleCells();
}

void CollectionView::contentOffsetDidChange() {
    if (!layoutValid_ || updatingCells_) return;
    checkBoundsChange();
    updateVisibleCells();
}

// Data -----------------------------------------------------------------------------------------

void CollectionView::reloadData() {
    // cells_ is emptied before the cells are recycled, so a delegate asking during
    // didEndDisplayingCell does not find them there.
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, c] : old) enqueue(c, p);
    for (auto& [k, v] : supplementary_) v->removeFromSuperview();
    supplementary_.clear();
    selected_.clear();
    // A reload inside performBatchUpdates() drops the predicted counts, so the closing
    // applyUpdate() has nothing to do unless a later edit opens a new change.
    changeOpen_ = false;
    computeLayout();
    updateVisibleCells();
}

// Takes the laid-out counts as the starting point. Further calls within a batch return early, so
// the edits add to one prediction. An entry of -1, set for inserted and reloaded sections, means
// that any count is accepted.
void CollectionView::openChange() {
    if (changeOpen_) return;
    if (!layoutValid_) computeLayout();
    changeOpen_ = true;
    expectationBroken_ = false;
    expected_.clear();
    for (int64_t c : counts_) expected_.push_back(c);
}

void CollectionView::closeChange() {
    if (batchDepth_ == 0) applyUpdate(false);
}

// Only the prediction changes here. The data source must hold the new items by the time
// applyUpdate() runs, which outside a batch is before this call returns. From 5 items, inserting 2
// and deleting 1 in one batch predicts 6.
void CollectionView::insertItems(const std::vector<IndexPath>& paths) {
    openChange();
    for (auto& p : paths) {
        if (p.section < 0 || p.section >= static_cast<int64_t>(expected_.size())) {
            expectationBroken_ = true;
        } else if (expected_[p.section] >= 0) {
            ++expected_[p.section];
        }
    }
    closeChange();
}

void CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
    openChange();
    for (auto& p : paths) {
        if (!valid(p) || p.section >= static_cast<int64_t>(expected_.size())) {
            expectationBroken_ = true;
        } else if (expected_[p.section] > 0) {
            --expected_[p.section];
        }
    }
    std::erase_if(selected_, [&](const IndexPath& s) { return std::find(paths.begin(), paths.end(), s) != paths.end(); });
    closeChange();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& paths) {
    // The cell goes to the pool now and applyUpdate() asks the data source for the item anew; the
    // predicted count stays.
    openChange();
    for (auto& p : paths)
        if (auto it = cells_.find(p); it != cells_.end()) {
            auto cell = it->second;
            cells_.erase(it);
            enqueue(cell, p);
        }
    closeChange();
}

void CollectionView::insertSections(const std::vector<int64_t>& sections) {
    openChange();
    auto sorted = sections;
    // Ascending order makes each index a final position. Inserting {3, 2} into two sections works
    // as 2, then 3; taken as given, 3 would be past the end.
    std::sort(sorted.begin(), sorted.end());
    for (int64_t s : sorted) {
        if (s < 0 || s > static_cast<int64_t>(expected_.size())) {
            expectationBroken_ = true;
            continue;
        }
        expected_.insert(expected_.begin() + s, -1);
    }
    closeChange();
}

void CollectionView::deleteSections(const std::vector<int64_t>& sections) {
    openChange();
    auto sorted = sections;
    // Descending order keeps the remaining indexes valid: deleting {0, 2} from three sections
    // removes 2, then 0. Removing 0 first would leave two sections and no index 2.
    std::sort(sorted.rbegin(), sorted.rend());
    for (int64_t s : sorted) {
        if (s < 0 || s >= static_cast<int64_t>(expected_.size())) {
            expectationBroken_ = true;
            continue;
        }
        expected_.erase(expected_.begin() + s);
    }
    closeChange();
}

void CollectionView::reloadSections(const std::vector<int64_t>& sections) {
    openChange();
    for (int64_t s : sections)
        if (s >= 0 && s < static_cast<int64_t>(expected_.size())) expected_[s] = -1;
    closeChange();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    ++batchDepth_;
    openChange();
    if (updates) updates();
    if (--batchDepth_ == 0) applyUpdate(false);
    // Completion is posted rather than called here, and gets true whatever the count check found.
    if (completion) fnd::postMain([completion] { completion(true); });
}

void CollectionView::applyUpdate(bool) {
    if (!changeOpen_) return;
    changeOpen_ = false;
    auto ds = dataSource();
    // The check only decides on the warning; the rebuild below is the same either way. Predicted
    // {3, -1} matches a data source with 3 and 7 items, since -1 is not compared.
    bool consistent = ds && !expectationBroken_ &&
                      static_cast<int64_t>(expected_.size()) == std::max<int64_t>(0, ds->numberOfSections(*this));
    for (size_t s = 0; consistent && s < expected_.size(); ++s)
        if (expected_[s] >= 0 && expected_[s] != std::max<int64_t>(0, ds->numberOfItems(*this, static_cast<int64_t>(s))))
            consistent = false;
    if (!consistent) fnd::Log::warn("CollectionView: item counts after an update do not match the data source; reloading");
    // The cells are handed out again in their new places (the pool gives the same objects back).
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, c] : old) enqueue(c, p);
    for (auto& [k, v] : supplementary_) v->removeFromSuperview();
    supplementary_.clear();
    computeLayout();
    // Needs the new counts_ from computeLayout(), and comes before the cells are made so that they
    // pick up the remaining selection.
    std::erase_if(selected_, [this](const IndexPath& p) { return !valid(p); });
    updateVisibleCells();
}

// Geometry -------------------------------------------------------------------------------------

Rect CollectionView::frameForItem(IndexPath p) {
    ensureLayout();
    if (!valid(p)) return {};
    auto a = layout_->layoutAttributesForItem(p);
    return a ? a->frame : Rect{};
}

Rect CollectionView::frameForSupplementaryElement(const std::string& kind, int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(counts_.size())) return {};
    auto a = layout_->layoutAttributesForSupplementaryView(kind, {section, 0});
    return a ? a->frame : Rect{};
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    ensureLayout();
    std::optional<IndexPath> found;
    // The small query rectangle only narrows the candidates; contains() decides. Where frames
    // overlap, the lowest path wins.
    for (auto& a : layout_->layoutAttributesForElementsInRect({p.x, p.y, 1, 1}))
        if (a.isCell() && valid(a.indexPath) && a.frame.contains(p) && (!found || a.indexPath < *found)) found = a.indexPath;
    return found;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (auto& [p, c] : cells_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    ensureLayout();
    std::vector<IndexPath> out;
    for (auto& [p, c] : cells_)
        if (c->frame().intersects(bounds())) out.push_back(p);
    return out;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& p : indexPathsForVisibleItems()) out.push_back(cells_[p]);
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(IndexPath path) {
    ensureLayout();
    auto it = cells_.find(path);
    return it == cells_.end() ? nullptr : it->second;
}

std::shared_ptr<View> CollectionView::supplementaryView(const std::string& kind, int64_t section) {
    ensureLayout();
    auto it = supplementary_.find({kind, section});
    return it == supplementary_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItem(IndexPath path, CollectionViewScrollPosition position, bool animated) {
    ensureLayout();
    if (!valid(path)) return;
    Rect r = frameForItem(path);
    Size b = bounds().size;
    Point o = contentOffset();
    // Bottom lines up the item's end with the view's: an item ending at 900 in a view 600 high
    // gives an offset of 300. None returns early, without the clamping below.
    switch (position) {
    case CollectionViewScrollPosition::Top: o.y = r.minY(); break;
    case CollectionViewScrollPosition::CenteredVertically: o.y = r.midY() - b.height / 2; break;
    case CollectionViewScrollPosition::Bottom: o.y = r.maxY() - b.height; break;
    case CollectionViewScrollPosition::Left: o.x = r.minX(); break;
    case CollectionViewScrollPosition::CenteredHorizontally: o.x = r.midX() - b.width / 2; break;
    case CollectionViewScrollPosition::Right: o.x = r.maxX() - b.width; break;
    case CollectionViewScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // An item ending at 100 would give -500 for Bottom in that view, which is raised to the
    // minimum. std::clamp requires min to be no greater than max on each axis.
    setContentOffset({std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)}, animated);
}

// Selection ------------------------------------------------------------------------------------

void CollectionView::selectItem(IndexPath path, bool animated, CollectionViewScrollPosition position) {
    // Selecting from code sends no selection callbacks and does not look at allowsSelection_;
    // userSelectItem() is the path that does.
    ensureLayout();
    if (!valid(path)) return;
    if (!allowsMultipleSelection_) {
        for (auto& p : std::vector<IndexPath>(selected_)) deselectItem(p, false);
    }
    if (std::find(selected_.begin(), selected_.end(), path) == selected_.end()) selected_.push_back(path);
    // An item far off screen has no cell; one made later takes its look from selected_.
    if (auto c = cellForItem(path)) c->setSelected(true);
    if (position != CollectionViewScrollPosition::None) scrollToItem(path, position, animated);
}

void CollectionView::deselectItem(IndexPath path, bool) {
    std::erase(selected_, path);
    if (auto c = cellForItem(path)) c->setSelected(false);
}

void CollectionView::userSelectItem(IndexPath path) {
    ensureLayout();
    if (!allowsSelection_ || !valid(path)) return;
    auto d = collectionDelegate();
    bool already = std::find(selected_.begin(), selected_.end(), path) != selected_.end();
    if (allowsMultipleSelection_ && already) {
        deselectItem(path, true);
        if (d) d->didDeselectItem(*this, path);
        return;
    }
    // Asked before the old selection is cleared, so a refusal changes nothing.
    if (d && !d->shouldSelectItem(*this, path)) return;
    if (!allowsMultipleSelection_) {
        for (auto& p : std::vector<IndexPath>(selected_)) {
            if (p == path) continue;
            deselectItem(p, false);
            if (d) d->didDeselectItem(*this, p);
        }
    }
    // With single selection, choosing the selected item again adds no duplicate but still reports
    // didSelectItem.
    if (!already) selected_.push_back(path);
    if (auto c = cellForItem(path)) c->setSelected(true);
    if (d) d->didSelectItem(*this, path);
}

}  // namespace ui
