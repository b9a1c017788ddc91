#pragma once

#include <memory>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

namespace zarv {

// Gives the size of each tag (the flow layout's delegate questions).
class EqualSpaceFlowLayoutDelegate : public ui::CollectionViewDelegate {};

// The left-aligned lines of tag buttons on the category page: the items of section 0 go from
// left to right, every line starting 20 points in from the section's left inset; a line ends as
// soon as the next item and one spacing would pass the right inset. Other sections get no
// attributes. The content size is the flow layout's.
class EqualSpaceFlowLayout : public ui::CollectionViewFlowLayout {
public:
    static constexpr double kLineIndent = 20;

    std::shared_ptr<EqualSpaceFlowLayoutDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<EqualSpaceFlowLayoutDelegate>& delegate) { delegate_ = delegate; }

    void prepareLayout() override;
    std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForItem(ui::IndexPath path) const override;
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const ui::Rect& rect) const override;
    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) const override { return false; }

    const std::vector<ui::CollectionViewLayoutAttributes>& itemAttributes() const { return itemAttributes_; }

private:
    std::weak_ptr<EqualSpaceFlowLayoutDelegate> delegate_;
    std::vector<ui::CollectionViewLayoutAttributes> itemAttributes_;
};

}  // namespace zarv
