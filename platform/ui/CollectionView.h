#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

// Supplies the items. Held weakly.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int64_t numberOfSections(CollectionView&) { return 1; }
    virtual int64_t numberOfItems(CollectionView&, int64_t section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, IndexPath) = 0;
    // kind is CollectionView::kElementKindSectionHeader or …Footer.
    virtual std::shared_ptr<View> viewForSupplementaryElement(CollectionView&, const std::string& kind, IndexPath) {
        return nullptr;
    }
};

// Selection, display and the flow layout's per-item answers (defaults: the layout's values).
// Held weakly; also the scroll delegate.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItem(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItem(CollectionView&, IndexPath) {}
    virtual void didDeselectItem(CollectionView&, IndexPath) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, IndexPath) {}
    virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, IndexPath) {}
    virtual Size sizeForItem(CollectionView&, const CollectionViewFlowLayout& layout, IndexPath) { return layout.itemSize(); }
    virtual EdgeInsets insetForSection(CollectionView&, const CollectionViewFlowLayout& layout, int64_t) {
        return layout.sectionInset();
    }
    virtual double minimumLineSpacingForSection(CollectionView&, const CollectionViewFlowLayout& layout, int64_t) {
        return layout.minimumLineSpacing();
    }
    virtual double minimumInteritemSpacingForSection(CollectionView&, const CollectionViewFlowLayout& layout, int64_t) {
        return layout.minimumInteritemSpacing();
    }
    virtual Size referenceSizeForHeader(CollectionView&, const CollectionViewFlowLayout& layout, int64_t) {
        return layout.headerReferenceSize();
    }
    virtual Size referenceSizeForFooter(CollectionView&, const CollectionViewFlowLayout& layout, int64_t) {
        return layout.footerReferenceSize();
    }
};

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// Items placed by a layout object (a flow layout unless another is given). As with the table
// view, only items in or near the visible rect have cells, and cells leaving it go to the reuse
// pool.
class CollectionView : public ScrollView {
public:
    static constexpr const char* kElementKindSectionHeader = "SectionHeader";
    static constexpr const char* kElementKindSectionFooter = "SectionFooter";
    static constexpr double kPreloadMargin = 20;

    // Without a layout, a flow layout with its default values.
    explicit CollectionView(Rect frame = {}, std::shared_ptr<CollectionViewLayout> layout = nullptr);
    // A flow layout with these settings.
    CollectionView(Rect frame, const CollectionViewFlowLayout& layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    // The collection view owns the layout from now on (a null layout: a default flow layout).
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    // A flow layout with these settings.
    void setLayout(const CollectionViewFlowLayout& layout);
    // The layout is prepared again before its next use (what the layout's own invalidateLayout()
    // calls).
    void invalidateLayout();
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<CollectionViewDataSource>& ds);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
    void setCollectionDelegate(const std::weak_ptr<CollectionViewDelegate>& d);

    using CellFactory = ReusePool<CollectionViewCell>::Factory;
    void registerCellClass(const std::string& identifier, CellFactory factory);
    // A pooled cell (prepareForReuse has run) or a new one from the factory; null if unregistered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath path = {});
    // As on the table view: cells of class T under T::kReuseIdentifier (or the identifier given).
    template <class T>
    void registerCell(const std::string& identifier = T::kReuseIdentifier) {
        registerCellClass(identifier,
                          [](const std::string&) -> std::shared_ptr<CollectionViewCell> { return makeReusableCell<T>(); });
    }
    template <class T>
    std::shared_ptr<T> dequeue(IndexPath path, const std::string& identifier = T::kReuseIdentifier) {
        return std::dynamic_pointer_cast<T>(dequeueReusableCell(identifier, path));
    }
    using SupplementaryFactory = std::function<std::shared_ptr<View>()>;
    void registerSupplementaryViewClass(const std::string& kind, const std::string& identifier, SupplementaryFactory f);
    std::shared_ptr<View> dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier, IndexPath path);

    void reloadData();
    // The data source is updated first. Counts that do not add up reload the whole collection.
    void insertItems(const std::vector<IndexPath>& paths);
    void deleteItems(const std::vector<IndexPath>& paths);
    void reloadItems(const std::vector<IndexPath>& paths);
    void insertSections(const std::vector<int64_t>& sections);
    void deleteSections(const std::vector<int64_t>& sections);
    void reloadSections(const std::vector<int64_t>& sections);
    // Runs updates (the insert/delete calls) as one change; completion follows on the next turn.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);

    int64_t numberOfSections();
    int64_t numberOfItems(int64_t section);
    Rect frameForItem(IndexPath path);
    Rect frameForSupplementaryElement(const std::string& kind, int64_t section);
    std::optional<IndexPath> indexPathForItemAtPoint(Point p);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItem(IndexPath path);
    std::shared_ptr<View> supplementaryView(const std::string& kind, int64_t section);
    void scrollToItem(IndexPath path, CollectionViewScrollPosition position, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }
    std::vector<IndexPath> indexPathsForSelectedItems() const { return selected_; }
    void selectItem(IndexPath path, bool animated, CollectionViewScrollPosition position);
    void deselectItem(IndexPath path, bool animated);
    // A tap on an item.
    void userSelectItem(IndexPath path);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void ensureLayout();
    // Asks the layout about a bounds change since it was last prepared.
    void checkBoundsChange();
    void computeLayout();
    void updateVisibleCells();
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell, IndexPath path);
    void applyUpdate(bool countsMayDiffer);
    bool valid(IndexPath p) const;

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
    ReusePool<CollectionViewCell> reusePool_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells_;
    std::map<std::pair<std::string, int64_t>, std::shared_ptr<View>> supplementary_;
    // Item counts per section when the layout was last prepared.
    std::vector<int64_t> counts_;
    Rect preparedBounds_;
    bool layoutValid_ = false;
    bool updatingCells_ = false;
    int batchDepth_ = 0;
    // Expected item counts after the pending changes (-1: the section is new).
    std::vector<int64_t> expected_;
    bool expectationBroken_ = false;
    bool changeOpen_ = false;
    void openChange();
    void closeChange();
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::vector<IndexPath> selected_;
};

}  // namespace ui
