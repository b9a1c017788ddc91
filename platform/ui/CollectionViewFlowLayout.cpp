/*
 * Breaks each section's items into lines and keeps the resulting frames for later queries.
 * prepareLayout() walks the sections once with a running position along the scroll direction,
 * taking counts from the collection view and sizes from its delegate, or from the layout's own
 * values without one. The query methods only read the stored frames, so they answer for the last
 * prepareLayout() pass and find no elements before it.
 */
#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "ui/CollectionView.h"

namespace ui {

void CollectionViewFlowLayout::prepareLayout() {
    sections_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    // Holding the shared_ptr keeps the delegate alive for the whole pass.
    auto del = cv->collectionDelegate();
    bool vertical = direction_ == ScrollDirection::Vertical;
    Size b = cv->bounds().size;
    // Work in "along" (scroll direction) and "across" coordinates, then map back.
    double acrossExtent = vertical ? b.width : b.height;
    // Remembered for shouldInvalidateLayoutForBoundsChange(), which compares later bounds with it.
    preparedAcross_ = acrossExtent;
    auto rect = [vertical](double across, double along, double acrossSize, double alongSize) {
        return vertical ? Rect{across, along, acrossSize, alongSize} : Rect{along, across, alongSize, acrossSize};
    };
    double along = 0;
    int64_t n = cv->numberOfSections();
    sections_.resize(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s) {
        auto& sec = sections_[static_cast<size_t>(s)];
        Size header = del ? del->referenceSizeForHeader(*cv, *this, s) : headerSize_;
        double headerAlong = vertical ? header.height : header.width;
        // Headers and footers span the full extent across, outside the section inset, and a zero
        // size along moves nothing.
        sec.header = rect(0, along, acrossExtent, headerAlong);
        along += headerAlong;
        EdgeInsets in = del ? del->insetForSection(*cv, *this, s) : sectionInset_;
        double leadAcross = vertical ? in.left : in.top, trailAcross = vertical ? in.right : in.bottom;
        double leadAlong = vertical ? in.top : in.left, trailAlong = vertical ? in.bottom : in.right;
        double lineSpacing = del ? del->minimumLineSpacingForSection(*cv, *this, s) : lineSpacing_;
        double itemSpacing = del ? del->minimumInteritemSpacingForSection(*cv, *this, s) : interitemSpacing_;
        along += leadAlong;
        int64_t count = cv->numberOfItems(s);
        sec.items.reserve(static_cast<size_t>(count));
        double across = leadAcross, lineExtent = 0, limit = acrossExtent - trailAcross;
        bool lineEmpty = true;
        for (int64_t i = 0; i < count; ++i) {
            Size sz = del ? del->sizeForItem(*cv, *this, {s, i}) : itemSize_;
            double a = vertical ? sz.width : sz.height, l = vertical ? sz.height : sz.width;
            // An item wraps when its far edge passes the trailing inset; the spacing after it does
            // not count. With width 320, no insets, 50-wide items and spacing 10, five items start
            // at 0 to 240, and the sixth would end at 300 + 50 = 350, so it wraps. The 0.001
            // absorbs rounding in fractional sizes. An item wider than the line stays on an empty
            // one, so no blank line comes before it.
            if (!lineEmpty && across + a > limit + 0.001) {
                along += lineExtent + lineSpacing;
                across = leadAcross;
                lineExtent = 0;
                lineEmpty = true;
            }
            sec.items.push_back(rect(across, along, a, l));
            across += a + itemSpacing;
            // The largest item along the scroll direction sets where the next line starts; smaller
            // ones stay at the line's start edge.
            lineExtent = std::max(lineExtent, l);
            lineEmpty = false;
        }
        // The last line gets no line spacing after it, and a section without items adds only its
        // insets here.
        if (!lineEmpty) along += lineExtent;
        along += trailAlong;
        Size footer = del ? del->referenceSizeForFooter(*cv, *this, s) : footerSize_;
        double footerAlong = vertical ? footer.height : footer.width;
        sec.footer = rect(0, along, acrossExtent, footerAlong);
        along += footerAlong;
    }
    contentSize_ = vertical ? Size{b.width, along} : Size{along, b.height};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        const auto section = static_cast<int64_t>(s);
        if (sec.header.intersects(rect)) out.push_back({{section, 0}, sec.header, CollectionView::kElementKindSectionHeader});
        for (size_t i = 0; i < sec.items.size(); ++i)
            if (sec.items[i].intersects(rect)) out.push_back({{section, static_cast<int64_t>(i)}, sec.items[i], {}});
        if (sec.footer.intersects(rect)) out.push_back({{section, 0}, sec.footer, CollectionView::kElementKindSectionFooter});
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(IndexPath p) const {
    if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size())) return std::nullopt;
    const auto& items = sections_[static_cast<size_t>(p.section)].items;
    if (p.row < 0 || p.row >= static_cast<int64_t>(items.size())) return std::nullopt;
    return CollectionViewLayoutAttributes{p, items[static_cast<size_t>(p.row)], {}};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, IndexPath p) const {
    if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size())) return std::nullopt;
    const auto& sec = sections_[static_cast<size_t>(p.section)];
    // The result carries the constant, not kind: the attributes hold a string_view, which would
    // dangle once the caller's string is gone.
    if (kind == CollectionView::kElementKindSectionHeader)
        return CollectionViewLayoutAttributes{{p.section, 0}, sec.header, CollectionView::kElementKindSectionHeader};
    if (kind == CollectionView::kElementKindSectionFooter)
        return CollectionViewLayoutAttributes{{p.section, 0}, sec.footer, CollectionView::kElementKindSectionFooter};
    return std::nullopt;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
    double across = direction_ == ScrollDirection::Vertical ? newBounds.width() : newBounds.height();
    // Scrolling moves only the origin, so the lines stay valid.
    return across != preparedAcross_;
}

}  // namespace ui
