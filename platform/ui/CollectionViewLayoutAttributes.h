#pragma once

#include <string>

#include "ui/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

// Where a layout puts one element of a collection view: a cell (no kind) or a section's header
// or footer (CollectionView::kElementKindSectionHeader / …Footer), in content coordinates.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    std::string representedElementKind;

    bool isCell() const { return representedElementKind.empty(); }
    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

}  // namespace ui
