#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Widgets/ViewOptions.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

// The sideways strip of tiles of a home feed row (a goods special's goods, the posts everyone is
// looking at): a scroller without a scroll indicator that leaves scrolling to the top to the
// feed, and tiles tagged with their index that report it when tapped.
class HomeTileStrip {
public:
    // The scroller, in `content`.
    static std::shared_ptr<ui::ScrollView> make(ui::View& content, const ui::Rect& frame);
    // A tile of the strip, built from `look`; a tap on it calls tapped(index).
    static std::shared_ptr<ui::View> addTile(ui::ScrollView& strip, const ViewOptions& look, int64_t index,
                                             std::function<void(int64_t)> tapped);
};

}  // namespace zarv
