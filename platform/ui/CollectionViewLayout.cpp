/*
 * Forwards a layout's invalidation to its collection view; unattached layouts ignore it.
 */
#include "ui/CollectionViewLayout.h"

#include "ui/CollectionView.h"

namespace ui {

void CollectionViewLayout::invalidateLayout() {
    if (collectionView_) collectionView_->invalidateLayout();
}

}  // namespace ui
