/*
 * Places the items of section 0 in a single pass in prepareLayout and answers later queries from
 * the stored result. An item's row is its index in itemAttributes_, so the list must be refilled
 * whenever the count changes.
 */
#include "Widgets/EqualSpaceFlowLayout.h"

namespace zarv {

void EqualSpaceFlowLayout::prepareLayout() {
    ui::CollectionViewFlowLayout::prepareLayout();
    ui::CollectionView* cv = collectionView();
    // A missing collection view or one without sections counts as no items, which empties the
    // list.
    const int64_t n = cv && cv->numberOfSections() > 0 ? cv->numberOfItems(0) : 0;
    // Every entry is written below; the list only grows or shrinks to the count.
    itemAttributes_.resize(static_cast<size_t>(n));
    if (n == 0) return;
    ui::CollectionViewLayoutAttributes* out = itemAttributes_.data();
    auto del = delegate();
    const ui::EdgeInsets inset = sectionInset();
    const double s = minimumInteritemSpacing();
    const double limit = cv->bounds().width() - inset.right;
    const double lineStart = inset.left + kLineIndent;
    double c = lineStart;
    double y = inset.top;
    for (int64_t i = 0; i < n; ++i) {
        const ui::IndexPath path{0, i};
        const ui::Size size = del ? del->sizeForItem(*cv, *this, path) : itemSize();
        double x;
        // The spacing counts even after a line's last item. With a limit of 320, spacing 10 and
        // items 100 wide, the first two start at 20 and 130; the third would need 240 + 110 = 350,
        // so it wraps to 20.
        if (c + size.width + s > limit) {
            // A new line, as low as this item is high below the last one.
            y = y + size.height + minimumLineSpacing();
            x = lineStart;
            c = lineStart + s + size.width;
        } else {
            x = c;
            c = c + size.width + s;
        }
        out[i] = {path, {x, y, size.width, size.height}, {}};
    }
}

std::optional<ui::CollectionViewLayoutAttributes> EqualSpaceFlowLayout::layoutAttributesForItem(ui::IndexPath path) const {
    if (path.section != 0 || path.row < 0 || path.row >= static_cast<int64_t>(itemAttributes_.size())) return std::nullopt;
    return itemAttributes_[static_cast<size_t>(path.row)];
}

std::vector<ui::CollectionViewLayoutAttributes> EqualSpaceFlowLayout::layoutAttributesForElementsInRect(const ui::Rect& rect) const {
    std::vector<ui::CollectionViewLayoutAttributes> out;
    for (const auto& a : itemAttributes_)
        if (a.frame.intersects(rect)) out.push_back(a);
    return out;
}

}  // namespace zarv
