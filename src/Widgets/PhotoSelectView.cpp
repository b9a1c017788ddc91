/*
 * Draws a photo with a selection mark above it and turns taps into calls of two blocks. The state
 * lives in isSelect_: setIsSelect() stores and draws it at once, while a tap on the mark flips it
 * and redraws only through the animation. The factory makes a usable tile, because it calls
 * build() after construction.
 */
#include "Widgets/PhotoSelectView.h"

#include <cmath>

#include "Widgets/ImageViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

// The 40 points are four gaps of 10, at both edges and between the three tiles. For W = 375, 335 /
// 3 is 111.67, so the side is 111.
int PhotoSelectView::tileSide(double W) { return static_cast<int>(std::floor((W - 40) / 3)); }

std::shared_ptr<PhotoSelectView> PhotoSelectView::initWithLiftTopPoint(ui::Point point, double side, bool needAnimate) {
    auto tile = std::make_shared<PhotoSelectView>(ui::Rect{point.x, point.y, side, side});
    tile->needAnimate_ = needAnimate;
    // Building waits until make_shared has returned, since the gesture callbacks bind weakly to
    // the tile and it has no shared owner during its constructor.
    tile->build();
    return tile;
}

PhotoSelectView::PhotoSelectView(const ui::Rect& frame) : ui::View(frame) {}

void PhotoSelectView::build() {
    const ui::Rect b = bounds();
    setClipsToBounds(true);
    showImageView_ = kitImageView(*this, {.frame = b, .contentMode = ui::ContentMode::ScaleAspectFill,
                                          .background = ui::Color::clear(),
                                          .clips = true});

    // The mark is added after the photo and so lies above it; in a tile 93 wide it starts at x =
    // 63.
    selectImageView_ = kitImageView(*this, {.frame = {b.width() - kMarkSide, 0, kMarkSide, kMarkSide},
                                            .contentMode = ui::ContentMode::Center, .background = ui::Color::clear(),
                                            .id = "select.mark"});
    selectImageView_->setUserInteractionEnabled(true);
    selectImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoSelectView& self, ui::GestureRecognizer&) { self.actionSelect(); })));
    drawMark();

    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoSelectView& self, ui::GestureRecognizer&) { self.actionShowSelf(); })));
}

void PhotoSelectView::setPhotoMessage(const PHAsset& asset) {
    url_ = asset;
    PhotokitController::imageView(showImageView_, asset, false);
}

void PhotoSelectView::setActionPhotoSelectView(StateBlock action, StateBlock showAction) {
    action_ = std::move(action);
    showActio_ = std::move(showAction);
}

void PhotoSelectView::setIsSelect(bool isSelect) {
    isSelect_ = isSelect;
    drawMark();
}

void PhotoSelectView::drawMark() {
    // The mark is missing until build() has run, so a state set earlier is just stored and drawn
    // then.
    if (selectImageView_) selectImageView_->setImage(ui::Image::named(isSelect_ ? kMarkedImageName : kUnmarkedImageName));
}

void PhotoSelectView::actionSelect() {
    // The flip comes first, so both the animation and the block see the new state.
    isSelect_ = !isSelect_;
    if (needAnimate_) animateView();
    if (action_) {
        auto action = action_;  // the block may refill this tile
        action(isSelect_);
    }
}

void PhotoSelectView::actionShowSelf() {
    if (showActio_) {
        auto show = showActio_;
        // Showing the picture passes the state on without changing it.
        show(isSelect_);
    }
}

void PhotoSelectView::animateView() {
    auto mark = selectImageView_;
    // The mark shrinks for 0.1 seconds, changes its image while small, then returns to full size
    // over 0.3 seconds. The image follows isSelect_ as it is when the shrinking ends, so after two
    // quick taps the last state is the one drawn.
    ui::Animation::animateWithDuration(
        0.1, [mark] { mark->setTransform(ui::AffineTransform::scale(0.9, 0.8)); },
        fnd::bindWeak(this, [](PhotoSelectView& self, bool) {
            self.drawMark();
            auto m = self.selectImageView_;
            ui::Animation::animateWithDuration(0.3, 0, 0.3, 0, ui::AnimationOptionNone,
                                               [m] { m->setTransform(ui::AffineTransform::identity()); });
        }));
}

}  // namespace zarv
