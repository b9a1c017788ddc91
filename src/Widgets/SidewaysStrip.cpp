/*
 * Makes a bare scroll view and returns it already placed in its parent, so that the caller has
 * only to fill it.
 */
#include "Widgets/SidewaysStrip.h"

#include "ui/ScrollView.h"

namespace zarv {

std::shared_ptr<ui::ScrollView> addSidewaysStrip(ui::View& parent, ui::Rect frame) {
    auto strip = std::make_shared<ui::ScrollView>(frame);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setScrollsToTop(false);
    parent.addSubview(strip);
    return strip;
}

}  // namespace zarv
