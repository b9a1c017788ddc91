/*
 * Lays out one photo tag and answers its gestures. initTitle stores the point, the side and the
 * measured title before build makes the subviews, because their places come from those values. A
 * drag and a flip both go back through frameForPoint, while pointCenterX gives the matching place
 * of the rings inside the view; the two formulas must agree or the point leaves its spot on the
 * photo.
 */
#include "Publish/PhotoTagEditView.h"

#include <cmath>

#include "Category/TextSize.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The rings' centre y inside the view, equal to the 20 that frameForPoint takes off p.y; change
// both together.
constexpr double kPointY = 20;

std::shared_ptr<ui::View> ring(double side, ui::Color color, const char* id) {
    return makeKitView({.frame = {0, 0, side, side}, .background = color, .cornerRadius = side / 2, .clips = true, .id = id});
}

}  // namespace

std::shared_ptr<PhotoTagEditView> PhotoTagEditView::initTitle(const std::string& title, ui::Point point, int32_t labIsLeft,
                                                              bool /*isShow*/) {
    auto tag = std::make_shared<PhotoTagEditView>();
    tag->showPoint_ = point;
    tag->pointIsLeft_ = labIsLeft == 1;
    tag->titleStr_ = title;
    tag->titleSize_ = sizeWithFontByWidth(title, ui::Font::systemFont(12), 200);
    tag->build();
    return tag;
}

// The point is 20 from the edge on its side: the view is tw + 50 wide, so on the right that is tw
// + 30.
double PhotoTagEditView::pointCenterX() const { return pointIsLeft_ ? 20 : titleSize_.width + 30; }

// Places the view so that its ring centre falls on p. With a title of 60 by 15 and p at (100, 80),
// the point on the left gives x 80 and on the right x 10; pointCenterX is then 20 or 90, so both
// meet at 100. Cutting x can shift the centre by less than one point.
ui::Rect PhotoTagEditView::frameForPoint(ui::Point p) const {
    const double tw = titleSize_.width, th = titleSize_.height;
    const double x = pointIsLeft_ ? std::trunc(p.x - 20) : std::trunc(p.x - 20 - tw - 10);
    return {x, p.y - 20, tw + 50, th + 45};
}

void PhotoTagEditView::build() {
    const double tw = titleSize_.width, th = titleSize_.height;
    setFrame(frameForPoint(showPoint_));
    setBackgroundColor(ui::Color::clear());

    backgroundWhiteView_ = kitView(*this, {.frame = {0, 0, tw + 50, th + 25}, .background = ui::Color::white(1, 0.2)});
    backgroundWhiteView_->setDashedBorder(ui::View::DashedBorder{0.5, {2, 2}, ui::Color::white(1, 0.6)});

    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoTagEditView& self, ui::GestureRecognizer& g) { self.changeTitleLocation(g); }));
    press->setMinimumPressDuration(0.2);
    addGestureRecognizer(press);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoTagEditView& self, ui::GestureRecognizer&) { self.tapActionSelf(); })));

    // The rings come first: flash does nothing without v1_, and the bubble's place is worked out
    // from v1_ below.
    setPointView();
    flash();

    changeDirectionBtn_ = kitButton(*this, {.frame = {0, th + 20, 35, 25}, .background = ui::Color::clear(),
                                            .image = ui::Image::named("标签箭头切换"),
                                            .action = fnd::bindWeak(this, &PhotoTagEditView::changeDirection),
                                            .id = "photoTag.flip"});
    changeDirectionBtn_->setCenter({pointCenterX(), changeDirectionBtn_->center().y});

    // Beside the outer ring at its own size (its pulse does not move the bubble).
    const double ringHalf = v1_->bounds().width() / 2;
    const double bubbleX = pointIsLeft_ ? pointCenterX() + ringHalf + 5 : pointCenterX() - ringHalf - 5 - tw - 15;
    backgroundView_ = kitView(*this, {.frame = {bubbleX, kPointY - (th + 8) / 2, tw + 15, th + 10},
                                      .background = ui::Color::clear(), .id = "photoTag.bubble"});
    backgroundImageView_ = kitImageView(*backgroundView_, {.frame = {0, 0, tw + 15, th + 10},
                                                           .contentMode = ui::ContentMode::ScaleToFill,
                                                           .id = "photoTag.bubbleImage"});
    if (auto bubble = ui::Image::named("图片标签背景")) backgroundImageView_->setImage(bubble->resizableImage({1, 2, 1, 12}));
    backgroundImageView_->setAlpha(0.8);
    mirrorBubble();
    // The bubble is tw + 15 wide, so the text has 10 on the side of the point and 5 on the other.
    titleLab_ = kitLabel(*backgroundView_, {.frame = {pointIsLeft_ ? 10.0 : 5.0, 5, tw, th}, .size = 12,
                                            .color = ui::Color::white(), .text = titleStr_, .background = ui::Color::clear(),
                                            .id = "photoTag.text"});
}

void PhotoTagEditView::setPointView() {
    const ui::Point c{pointCenterX(), kPointY};
    v1_ = ring(24, ui::Color{0, 0, 0, 0.3}, "photoTag.ring1");
    v2_ = ring(10, ui::Color{0, 0, 0, 0.6}, "photoTag.ring2");
    v3_ = ring(6, ui::Color::white(), "photoTag.ring3");
    v4_ = ring(3, Palette::brand, "photoTag.ring4");
    for (const auto& v : {v1_, v2_, v3_, v4_}) {
        v->setCenter(c);
        addSubview(v);
    }
}

// Flips the image view and not the bubble around it, so the title, a sibling of the image, stays
// readable.
void PhotoTagEditView::mirrorBubble() {
    backgroundImageView_->setTransform(pointIsLeft_ ? ui::AffineTransform::scale(-1, 1) : ui::AffineTransform::identity());
}

// A frame at (80, 60) with the ring at (20, 20) in an area of 200 by 400 gives (50, 20). Without a
// superview, or with an empty one, there is nothing to divide by and the result is a default
// point.
ui::Point PhotoTagEditView::getSelfFromSupViewLocation() const {
    auto parent = superview();
    if (!parent) return {};
    const ui::Size area = parent->bounds().size;
    if (area.width <= 0 || area.height <= 0) return {};
    const ui::Rect f = frame();
    return {(f.x() + v1_->center().x) / area.width * 100, (f.y() + v1_->center().y) / area.height * 100};
}

void PhotoTagEditView::setTitleStr(const std::string& title) {
    titleStr_ = title;
    titleLab_->setText(title);
}

// The side switches at once. The bubble shrinks into the point and then, in the completion, grows
// on the other side, while the frame slides for 0.4 s. showPoint_ is untouched: the frame moves by
// tw + 10 one way and the rings by as much the other way, so the point stays in place on the
// photo.
void PhotoTagEditView::changeDirection() {
    pointIsLeft_ = !pointIsLeft_;
    const double tw = titleSize_.width;
    ui::Animation::animateWithDuration(
        0.2,
        fnd::bindWeak(this, [](PhotoTagEditView& self) {
            self.backgroundView_->setTransform(ui::AffineTransform::scale(0.01, 0.01));
            self.backgroundView_->setCenter(self.v1_->center());
            self.backgroundView_->setAlpha(0);
        }),
        fnd::bindWeak(this, [tw](PhotoTagEditView& self, bool) {
            // Done while the bubble is tiny and transparent, so the mirrored image and the moved
            // text are not seen to jump.
            self.mirrorBubble();
            ui::Rect lab = self.titleLab_->frame();
            self.titleLab_->setFrame({self.pointIsLeft_ ? 10.0 : 5.0, lab.y(), lab.width(), lab.height()});
            ui::Animation::animateWithDuration(0.2, 0, 0.6, 0.6, 0, fnd::bindWeak(&self, [tw](PhotoTagEditView& tag) {
                auto& bubble = tag.backgroundView_;
                // Back to identity before the frame is read, as a scaled view's frame would give
                // the shrunken size.
                bubble->setTransform(ui::AffineTransform::identity());
                bubble->setAlpha(1);
                const double ringX = tag.v1_->center().x;
                const ui::Rect f = bubble->frame();
                const double x = tag.pointIsLeft_ ? ringX + 10 : ringX - 10 - tw - 15;
                bubble->setFrame({x, f.y(), f.width(), f.height()});
            }));
        }));
    ui::Animation::animateWithDuration(0.4, fnd::bindWeak(this, [](PhotoTagEditView& self) {
        const ui::Rect target = self.frameForPoint(self.showPoint_);
        const ui::Rect f = self.frame();
        self.setFrame({target.x(), f.y(), f.width(), f.height()});
        const double c = self.pointCenterX();
        for (const auto& v : {self.v1_, self.v2_, self.v3_, self.v4_}) v->setCenter({c, v->center().y});
        self.changeDirectionBtn_->setCenter({c, self.changeDirectionBtn_->center().y});
    }));
}

// Follows the finger while the press begins or moves. A place that would cross an edge is dropped
// whole, not clamped, so the tag waits at the last accepted one.
void PhotoTagEditView::changeTitleLocation(ui::GestureRecognizer& press) {
    if (press.state() != ui::GestureState::Began && press.state() != ui::GestureState::Changed) return;
    auto parent = superview();
    if (!parent) return;
    const ui::Point L = press.locationInView(parent.get());
    const ui::Rect candidate = frameForPoint(L);
    const ui::Rect area = parent->bounds();
    const bool inside = candidate.minX() >= area.minX() && candidate.minY() >= area.minY() &&
                        candidate.maxX() <= area.maxX() && candidate.maxY() <= area.maxY();
    if (!inside) return;
    // Point and frame change together, since a later flip starts again from showPoint_.
    showPoint_ = L;
    setFrame(candidate);
}

void PhotoTagEditView::tapActionSelf() {
    // Calls a copy, so a handler that sets a new action does not destroy the one still running.
    if (auto action = tapTagSelfAction_) action(*this);
}

void PhotoTagEditView::flash() {
    if (willDelete_ || !v1_) return;
    pulse_.start(v1_, v4_);
}

void PhotoTagEditView::setWillDelete(bool willDelete) {
    willDelete_ = willDelete;
    if (willDelete_) pulse_.stop();
}

// Being added to a superview changes nothing here, so a tag put back keeps willDelete_ set and
// flash has no effect until it is cleared.
void PhotoTagEditView::didMoveToSuperview() {
    // Taken off the photo: the pulse ends for good.
    if (!superview()) setWillDelete(true);
}

}  // namespace zarv
