#pragma once

#include <vector>

#include "ui/CollectionViewLayout.h"
#include "ui/Geometry.h"

namespace ui {

// The line-based layout of a collection view: items in lines across the scroll direction,
// with the section's header before and footer after. Lines start at the leading edge. Sizes,
// insets and spacings come from the collection view's delegate where it answers them, else from
// the values set here.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s) { itemSize_ = s; invalidateLayout(); }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double v) { lineSpacing_ = v; invalidateLayout(); }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double v) { interitemSpacing_ = v; invalidateLayout(); }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& e) { sectionInset_ = e; invalidateLayout(); }
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection d) { direction_ = d; invalidateLayout(); }
    // Only the height counts when scrolling vertically, only the width horizontally.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size s) { headerSize_ = s; invalidateLayout(); }
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size s) { footerSize_ = s; invalidateLayout(); }

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(IndexPath path) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(const std::string& kind,
                                                                                     IndexPath path) const override;
    // True when the extent across the scroll direction changed (the lines break elsewhere).
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

private:
    struct Section {
        Rect header, footer;
        std::vector<Rect> items;
    };

    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size headerSize_, footerSize_;

    std::vector<Section> sections_;
    Size contentSize_;
    double preparedAcross_ = -1;
};

}  // namespace ui
