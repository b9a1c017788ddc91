/*
 * Lays out a tag from its measured title and the point it marks, and keeps its pulse in step with
 * the view hierarchy. build first measures the title and picks the bubble's side; frameAround and
 * the subviews' positions all depend on those two values. The bubble folds into the ring and
 * unfolds from it, using the centre saved when it was built. Leaving the window or the superview
 * stops the pulse, returning to a window starts it again, and deleteSelf bars any restart.
 */
#include "Widgets/PhotoTagView.h"

#include "Category/ImageExtension.h"
#include "Category/TextSize.h"
#include "Category/VOZedorAnalytics.h"
#include "Category/ViewAddition.h"
#include "Core/TagModel.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// Side of the ring. Its corner radius and the offsets of 12 in frameAround are half of this, so
// they have to change together.
constexpr double kRing = 24;

// A corner radius of half the side makes the square a circle. It is created at the origin;
// buildDots centres it on the ring.
std::shared_ptr<ui::View> disc(double side, ui::Color color) {
    return makeKitView({.frame = {0, 0, side, side}, .background = color, .cornerRadius = side / 2, .clips = true});
}

// The font size must match that of titleLab_, whose frame is exactly the size measured here.
ui::Size measureTitle(const std::string& title) {
    return sizeWithFontByWidth(title, ui::Font::systemFont(12), 200);
}

}  // namespace

std::shared_ptr<PhotoTagView> PhotoTagView::initTitle(const std::string& title, ui::Point point, int32_t labIsLeft,
                                                      bool isShow) {
    auto tag = std::make_shared<PhotoTagView>();
    // Title and point are stored before build, which measures the one and places the frame around
    // the other.
    tag->titleStr_ = title;
    tag->showPoint_ = point;
    tag->build(labIsLeft, isShow);
    return tag;
}

// With the dot on the left, a 60 by 15 title at (100, 50) gives the frame (88, 38, 99, 25). The
// ring's centre lies at (12, 12) inside it, which is the point itself.
ui::Rect PhotoTagView::frameAround(ui::Point point) const {
    const double w = titleSize_.width, h = titleSize_.height;
    return {pointIsLeft_ ? point.x - 12 : point.x - w - 29, point.y - 12, w + 39, h + 10};
}

void PhotoTagView::build(int32_t labIsLeft, bool isShow) {
    titleSize_ = measureTitle(titleStr_);
    const double w = titleSize_.width;
    const double screenWidth = ui::Screen::main().bounds().width();
    // The screen's edges, not the picture's, turn a bubble round.
    pointIsLeft_ = labIsLeft == 1 ? showPoint_.x + w + 15 < screenWidth : showPoint_.x - w - 15 < 1;

    setFrame(frameAround(showPoint_));
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(true);

    addGestures();

    ringView_ = makeKitView({.frame = {pointIsLeft_ ? 0 : frame().width() - kRing, 0, kRing, kRing},
                             .background = ui::Color::black(),
                             .cornerRadius = 12, .clips = true, .id = "photoTag.ring"});
    ringView_->setAlpha(0.3);

    buildBubble();
    buildDots();

    // The order of adding is the stacking order: the ring lies at the bottom and the smallest disc
    // on top.
    addSubview(ringView_);
    addSubview(backgroundView_);
    addSubview(outerDot_);
    addSubview(middleDot_);
    addSubview(innerDot_);

    flash();

    if (!isShow) {
        // The same folded state in which hiddenTitleView ends, set without animation, so
        // showTitleView can open it.
        backgroundView_->setTransform(ui::AffineTransform::scale(0.01, 0.01));
        backgroundView_->setCenter(ringView_->center());
        backgroundView_->setAlpha(0);
    }
}

void PhotoTagView::addGestures() {
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(fnd::bindWeak(this, &PhotoTagView::changeTitleLocation));
    press->setMinimumPressDuration(0.2);
    addGestureRecognizer(press);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoTagView& self, ui::GestureRecognizer&) { self.tapActionSelf(); })));
}

// The bubble beside the ring, pointing at it, with the title.
void PhotoTagView::buildBubble() {
    const double w = titleSize_.width, h = titleSize_.height;
    const ui::Rect ring = ringView_->frame();
    // With w = 60 and the dot on the left, the ring ends at 24 and the bubble starts at 29. With
    // the dot on the right, the ring starts at 75 and the bubble at 0.
    const double bubbleX = pointIsLeft_ ? ring.maxX() + 5 : ring.minX() - 5 - w - 10;
    backgroundView_ = makeKitView({.frame = {bubbleX, ring.midY() - (h + 8) / 2, w + 20, h + 10},
                                   .background = ui::Color::clear(),
                                   .id = "photoTag.bubble"});
    // Saved before any folding moves the bubble, because showTitleView returns it to this centre.
    backgroundCenterPoint_ = backgroundView_->center();

    const ui::Rect bubbleBounds = backgroundView_->bounds();
    bubbleImageView_ = std::make_shared<ui::ImageView>(bubbleBounds);
    bubbleImageView_->setImage(resizableImage(ui::Image::named("图片标签背景"), {1, 2, 1, 12}, bubbleBounds.size));
    bubbleImageView_->setAlpha(0.8);
    if (pointIsLeft_) {
        // The artwork points right; a bubble on the right of the dot shows it mirrored.
        bubbleImageView_->setFrame(bubbleBounds.offsetBy(-10, 0));
        bubbleImageView_->setTransform(ui::AffineTransform::scale(-1, 1));
    }
    backgroundView_->addSubview(bubbleImageView_);

    titleLab_ = kitLabel(*backgroundView_, {.frame = {5, 5, w, h},
                                            .size = 12,
                                            .color = ui::Color::white(),
                                            .text = titleStr_,
                                            .background = ui::Color::clear()});
}

// The three discs at the ring's centre that mark the point.
void PhotoTagView::buildDots() {
    outerDot_ = disc(10, ui::Color::black());
    outerDot_->setAlpha(0.6);
    middleDot_ = disc(6, ui::Color::white());
    innerDot_ = disc(3, Palette::brand);
    for (auto& dot : {outerDot_, middleDot_, innerDot_}) dot->setCenter(ringView_->center());
}

void PhotoTagView::setTitleStr(const std::string& title) {
    titleStr_ = title;
    if (titleLab_) titleLab_->setText(title);
    // Measured before setFrame, since frameAround reads titleSize_. The side is not chosen again:
    // pointIsLeft_ keeps its value.
    titleSize_ = measureTitle(title);
    const double w = titleSize_.width, h = titleSize_.height;
    setFrame(frameAround(showPoint_));
    if (backgroundView_) {
        const double x = pointIsLeft_ ? ringView_->frame().maxX() + 5 : ringView_->frame().minX() - 5 - w - 10;
        backgroundView_->setFrame({x, 0, w + 10, h + 10});
    }
    if (titleLab_) titleLab_->setFrame({5, 5, w, h});
}

ui::Point PhotoTagView::getSelfFromSupViewLocation() const {
    auto super = superview();
    // A superview without width or height would mean dividing by zero, so the result is (0, 0),
    // the same as without a superview.
    if (!super || super->bounds().width() == 0 || super->bounds().height() == 0) return {};
    const ui::Point ring = ringView_ ? ringView_->center() : ui::Point{};
    // Taken from the current frame, so it follows a drag. A frame at (88, 38) with the ring's
    // centre at (12, 12) in a 400 by 200 superview gives (25, 25).
    return {(frame().x() + ring.x) / super->bounds().width() * 100, (frame().y() + ring.y) / super->bounds().height() * 100};
}

void PhotoTagView::showTitleView() {
    if (!backgroundView_) return;
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionNone,
                                       fnd::bindWeak(this, [](PhotoTagView& self) {
                                           self.backgroundView_->setTransform(ui::AffineTransform::identity());
                                           self.backgroundView_->setCenter(self.backgroundCenterPoint_);
                                           self.backgroundView_->setAlpha(1);
                                       }));
}

void PhotoTagView::hiddenTitleView() {
    if (!backgroundView_) return;
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [](PhotoTagView& self) {
                                           self.backgroundView_->setTransform(ui::AffineTransform::scale(0.01, 0.01));
                                           self.backgroundView_->setCenter(self.ringView_->center());
                                           self.backgroundView_->setAlpha(0);
                                       }));
}

void PhotoTagView::flash() {
    // After deleteSelf no new pulse may start, and before build there is no ring to animate.
    if (willDelete_ || !ringView_) return;
    pulse_.start(ringView_, innerDot_);
}

void PhotoTagView::stopPulse() { pulse_.stop(); }

void PhotoTagView::didMoveToSuperview() {
    if (!superview()) stopPulse();
}

void PhotoTagView::didMoveToWindow() {
    if (!window()) stopPulse();
    else if (!pulse_.running() && !willDelete_ && superview()) flash();
}

void PhotoTagView::deleteSelf() {
    // Set before the removal below, which can call didMoveToWindow; the flag keeps that from
    // starting the pulse again.
    willDelete_ = true;
    stopPulse();
    tapTagSelfAction_ = nullptr;
    removeAllSubviews(*this);
    removeFromSuperview();
}

void PhotoTagView::tapActionSelf() {
    const std::string title = titleStr_;
    VOZedorAnalytics::analyticsEventId("tapAction", [&](const fnd::Value& attributes) { attributes.set("title", title); });
    if (tapTagSelfAction_) {
        // The callback may call deleteSelf, which clears the member; the copy keeps the function
        // alive until it returns.
        auto action = tapTagSelfAction_;
        action(*this);
    }
}

void PhotoTagView::changeTitleLocation(ui::GestureRecognizer& press) {
    if (press.state() != ui::GestureState::Began && press.state() != ui::GestureState::Changed) return;
    auto super = superview();
    if (!super) return;
    // The point goes under the finger, and a frame that would cross an edge is dropped, leaving
    // the tag at its last fitting place. In a superview 300 wide, a 60 wide title with the dot on
    // the left can move from x = 12 to x = 213.
    const ui::Rect moved = frameAround(press.locationInView(super.get()));
    const ui::Rect area = super->bounds();
    if (moved.minX() >= area.minX() && moved.minY() >= area.minY() && moved.maxX() <= area.maxX() &&
        moved.maxY() <= area.maxY())
        setFrame(moved);
}

}  // namespace zarv
