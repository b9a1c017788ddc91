#pragma once

#include "ui/Geometry.h"

namespace ui {

// The line-based layout of a collection view: items in lines across the scroll direction,
// with the section's header before and footer after. Lines start at the leading edge.
class CollectionViewFlowLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s) { itemSize_ = s; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double v) { lineSpacing_ = v; }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double v) { interitemSpacing_ = v; }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& e) { sectionInset_ = e; }
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection d) { direction_ = d; }
    // Only the height counts when scrolling vertically, only the width horizontally.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size s) { headerSize_ = s; }
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size s) { footerSize_ = s; }

private:
    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size headerSize_, footerSize_;
};

}  // namespace ui
