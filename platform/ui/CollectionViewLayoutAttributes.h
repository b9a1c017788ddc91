#pragma once

#include <string_view>

#include "ui/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

// Where a layout puts one element of a collection view: a cell (no kind) or a section's header
// or footer, in content coordinates. The kind names one of the kind constants
// (CollectionView::kElementKindSectionHeader / …Footer), which live as long as the program, so
// attributes stay plain values that layouts keep by the thousand.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    std::string_view representedElementKind;

    bool isCell() const { return representedElementKind.empty(); }
    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

}  // namespace ui
