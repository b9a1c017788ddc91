#include "ui/CollectionView.h"

#include <algorithm>
#include <set>

#include "foundation/Log.h"

namespace ui {

CollectionView::CollectionView(Rect frame, CollectionViewFlowLayout layout) : ScrollView(frame), layout_(layout) {
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setLayout(const CollectionViewFlowLayout& layout) {
    layout_ = layout;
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
    if (auto it = supplementary_.find({kind, path.section}); it != supplementary_.end()) return it->second;
    auto f = supplementaryFactories_.find({kind, identifier});
    return f == supplementaryFactories_.end() || !f->second ? nullptr : f->second();
}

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
    return static_cast<int64_t>(sections_.size());
}

int64_t CollectionView::numberOfItems(int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
    return static_cast<int64_t>(sections_[section].items.size());
}

bool CollectionView::valid(IndexPath p) const {
    return p.section >= 0 && p.section < static_cast<int64_t>(sections_.size()) && p.row >= 0 &&
           p.row < static_cast<int64_t>(sections_[p.section].items.size());
}

void CollectionView::computeLayout() {
    layoutValid_ = true;
    sections_.clear();
    auto ds = dataSource();
    auto del = collectionDelegate();
    bool vertical = layout_.scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Vertical;
    Size b = bounds().size;
    // Work in "along" (scroll direction) and "across" coordinates, then map back.
    double acrossExtent = vertical ? b.width : b.height;
    auto rect = [vertical](double across, double along, double acrossSize, double alongSize) {
        return vertical ? Rect{across, along, acrossSize, alongSize} : Rect{along, across, alongSize, acrossSize};
    };
    double along = 0;
    int64_t n = ds ? std::max<int64_t>(0, ds->numberOfSections(*this)) : 0;
    sections_.resize(n);
    for (int64_t s = 0; s < n; ++s) {
        auto& sec = sections_[s];
        Size header = del ? del->referenceSizeForHeader(*this, layout_, s) : layout_.headerReferenceSize();
        double headerAlong = vertical ? header.height : header.width;
        sec.header = rect(0, along, acrossExtent, headerAlong);
        along += headerAlong;
        EdgeInsets in = del ? del->insetForSection(*this, layout_, s) : layout_.sectionInset();
        double leadAcross = vertical ? in.left : in.top, trailAcross = vertical ? in.right : in.bottom;
        double leadAlong = vertical ? in.top : in.left, trailAlong = vertical ? in.bottom : in.right;
        double lineSpacing = del ? del->minimumLineSpacingForSection(*this, layout_, s) : layout_.minimumLineSpacing();
        double itemSpacing = del ? del->minimumInteritemSpacingForSection(*this, layout_, s) : layout_.minimumInteritemSpacing();
        along += leadAlong;
        int64_t count = std::max<int64_t>(0, ds->numberOfItems(*this, s));
        double across = leadAcross, lineExtent = 0, limit = acrossExtent - trailAcross;
        bool lineEmpty = true;
        for (int64_t i = 0; i < count; ++i) {
            Size sz = del ? del->sizeForItem(*this, layout_, {s, i}) : layout_.itemSize();
            double a = vertical ? sz.width : sz.height, l = vertical ? sz.height : sz.width;
            if (!lineEmpty && across + a > limit + 0.001) {
                along += lineExtent + lineSpacing;
                across = leadAcross;
                lineExtent = 0;
                lineEmpty = true;
            }
            sec.items.push_back(rect(across, along, a, l));
            across += a + itemSpacing;
            lineExtent = std::max(lineExtent, l);
            lineEmpty = false;
        }
        if (!lineEmpty) along += lineExtent;
        along += trailAlong;
        Size footer = del ? del->referenceSizeForFooter(*this, layout_, s) : layout_.footerReferenceSize();
        double footerAlong = vertical ? footer.height : footer.width;
        sec.footer = rect(0, along, acrossExtent, footerAlong);
        along += footerAlong;
    }
    setContentSize(vertical ? Size{b.width, along} : Size{along, b.height});
}

void CollectionView::updateVisibleCells() {
    if (updatingCells_) return;
    updatingCells_ = true;
    if (!layoutValid_) computeLayout();
    auto ds = dataSource();
    Rect b = bounds();
    Rect area = b.insetBy(-kPreloadMargin, -kPreloadMargin);
    std::set<IndexPath> wanted;
    if (ds) {
        for (size_t s = 0; s < sections_.size(); ++s)
            for (size_t i = 0; i < sections_[s].items.size(); ++i)
                if (sections_[s].items[i].intersects(area)) wanted.insert({static_cast<int64_t>(s), static_cast<int64_t>(i)});
    }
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
    for (const IndexPath& p : wanted) {
        Rect f = sections_[p.section].items[p.row];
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
        insertSubview(cell, 0);
        cells_[p] = cell;
        if (std::find(selected_.begin(), selected_.end(), p) != selected_.end()) cell->setSelected(true);
        cell->layoutIfNeeded();
        if (auto d = collectionDelegate()) d->willDisplayCell(*this, *cell, p);
    }
    // Headers and footers.
    std::set<std::pair<std::string, int64_t>> shown;
    for (size_t s = 0; ds && s < sections_.size(); ++s) {
        for (const char* kind : {kElementKindSectionHeader, kElementKindSectionFooter}) {
            Rect r = kind == kElementKindSectionHeader ? sections_[s].header : sections_[s].footer;
            if (r.isEmpty() || !r.intersects(area)) continue;
            std::pair<std::string, int64_t> key{kind, static_cast<int64_t>(s)};
            auto it = supplementary_.find(key);
            if (it == supplementary_.end()) {
                auto v = ds->viewForSupplementaryElement(*this, kind, {static_cast<int64_t>(s), 0});
                if (!v) continue;
                v->removeFromSuperview();
                addSubview(v);
                it = supplementary_.emplace(key, v).first;
            }
            it->second->setFrame(r);
            shown.insert(key);
        }
    }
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
    Size expected = contentSize();
    bool vertical = layout_.scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Vertical;
    bool sizeChanged = !sections_.empty() && (vertical ? expected.width != bounds().width() : expected.height != bounds().height());
    if (!layoutValid_ || sizeChanged) computeLayout();
    updateVisibleCells();
}

void CollectionView::contentOffsetDidChange() {
    if (layoutValid_) updateVisibleCells();
}

// Data -----------------------------------------------------------------------------------------

void CollectionView::reloadData() {
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [p, c] : old) enqueue(c, p);
    for (auto& [k, v] : supplementary_) v->removeFromSuperview();
    supplementary_.clear();
    selected_.clear();
    changeOpen_ = false;
    computeLayout();
    updateVisibleCells();
}

void CollectionView::openChange() {
    if (changeOpen_) return;
    if (!layoutValid_) computeLayout();
    changeOpen_ = true;
    expectationBroken_ = false;
    expected_.clear();
    for (auto& s : sections_) expected_.push_back(static_cast<int64_t>(s.items.size()));
}

void CollectionView::closeChange() {
    if (batchDepth_ == 0) applyUpdate(false);
}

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
    if (completion) fnd::postMain([completion] { completion(true); });
}

void CollectionView::applyUpdate(bool) {
    if (!changeOpen_) return;
    changeOpen_ = false;
    auto ds = dataSource();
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
    std::erase_if(selected_, [this](const IndexPath& p) { return !valid(p); });
    updateVisibleCells();
}

// Geometry -------------------------------------------------------------------------------------

Rect CollectionView::frameForItem(IndexPath p) {
    ensureLayout();
    return valid(p) ? sections_[p.section].items[p.row] : Rect{};
}

Rect CollectionView::frameForSupplementaryElement(const std::string& kind, int64_t section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return {};
    return kind == kElementKindSectionHeader ? sections_[section].header : sections_[section].footer;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    ensureLayout();
    for (size_t s = 0; s < sections_.size(); ++s)
        for (size_t i = 0; i < sections_[s].items.size(); ++i)
            if (sections_[s].items[i].contains(p)) return IndexPath{static_cast<int64_t>(s), static_cast<int64_t>(i)};
    return std::nullopt;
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
    setContentOffset({std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)}, animated);
}

// Selection ------------------------------------------------------------------------------------

void CollectionView::selectItem(IndexPath path, bool animated, CollectionViewScrollPosition position) {
    ensureLayout();
    if (!valid(path)) return;
    if (!allowsMultipleSelection_) {
        for (auto& p : std::vector<IndexPath>(selected_)) deselectItem(p, false);
    }
    if (std::find(selected_.begin(), selected_.end(), path) == selected_.end()) selected_.push_back(path);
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
    if (d && !d->shouldSelectItem(*this, path)) return;
    if (!allowsMultipleSelection_) {
        for (auto& p : std::vector<IndexPath>(selected_)) {
            if (p == path) continue;
            deselectItem(p, false);
            if (d) d->didDeselectItem(*this, p);
        }
    }
    if (!already) selected_.push_back(path);
    if (auto c = cellForItem(path)) c->setSelected(true);
    if (d) d->didSelectItem(*this, path);
}

}  // namespace ui
