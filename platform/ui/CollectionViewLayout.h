#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/Geometry.h"

namespace ui {

class CollectionView;

// Places a collection view's cells, headers and footers. The collection view calls
// prepareLayout() whenever its layout is invalid (new data, an update, invalidateLayout(), or a
// bounds change the layout asks to be invalidated for), then reads the content size and the
// attributes. Subclasses replace any of these; the collection view owns its layout and is the
// only one to use it.
class CollectionViewLayout {
public:
    CollectionViewLayout() = default;
    virtual ~CollectionViewLayout() = default;
    // A copy has the settings only: it belongs to no collection view.
    CollectionViewLayout(const CollectionViewLayout&) {}
    CollectionViewLayout& operator=(const CollectionViewLayout&) { return *this; }

    // The collection view the layout is set on; null before it is set and after it is replaced.
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    // Every element whose frame meets rect (content coordinates).
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const {
        return {};
    }
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(IndexPath path) const {
        return std::nullopt;
    }
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(const std::string& kind,
                                                                                             IndexPath path) const {
        return std::nullopt;
    }
    // Asked whenever the collection view's bounds change (scrolling included); true makes the
    // collection view prepare the layout again.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const { return false; }
    // Makes the collection view prepare the layout again before it next uses it.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
