/*
 * Makes a scroller inside a row's content and then adds tappable tiles to it one by one.
 */
#include "Home/HomeTileStrip.h"

#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<ui::ScrollView> HomeTileStrip::make(ui::View& content, const ui::Rect& frame) {
    auto strip = std::make_shared<ui::ScrollView>(frame);
    strip->setAccessibilityIdentifier("home.tileStrip");
    strip->setScrollsToTop(false);
    strip->setShowsHorizontalScrollIndicator(false);
    content.addSubview(strip);
    return strip;
}

std::shared_ptr<ui::View> HomeTileStrip::addTile(ui::ScrollView& strip, const ViewOptions& look, int64_t index,
                                                 std::function<void(int64_t)> tapped) {
    auto tile = kitView(strip, look);
    tile->setTag(index);
    tile->setUserInteractionEnabled(true);
    // The handler keeps its own copy of the index, so changing the tile's tag later does not
    // change what a tap reports. An empty callback makes the tap do nothing.
    tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [tapped = std::move(tapped), index](ui::GestureRecognizer&) {
            if (tapped) tapped(index);
        }));
    return tile;
}

}  // namespace zarv
