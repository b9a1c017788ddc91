/*
 * Builds a group of text and picture elements from percentages of a placing area, lets it be
 * scaled and turned as one, and draws it again at the poster's size. The main element sets the
 * group's frame, the handles and the starting distance and angle. didChangeCenterDistance compares
 * the handle's new position with these and stores a scale and a rotation. Drawing reads both,
 * together with each element's place in the area, so the area must still exist at that time.
 */
#include "Publish/VariableView.h"

#include <cmath>
#include <numbers>

#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Publish/PosterElementSpec.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "render/PictureContext.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace zarv {

namespace {

constexpr float kVariableViewPi = std::numbers::pi_v<float>;
// In radians, about 2.9 degrees to either side of a snap angle.
constexpr float kSnap = 0.05f;
// Side of a handle and also the margin around the main element, which leaves the handles room at
// the group's corners.
constexpr double kHandle = 20;

// Percent of a side, in single precision as the layout computes it.
double percentOf(int64_t percent, double side) {
    return static_cast<double>(static_cast<float>(percent) * static_cast<float>(side) / 100.0f);
}

ui::TextAlignment alignmentFor(int64_t value) {
    switch (value) {
    case 1: return ui::TextAlignment::Center;
    case 2: return ui::TextAlignment::Right;
    default: return ui::TextAlignment::Left;
    }
}

}  // namespace

VariableView::VariableView(ui::Rect frame) : ui::View(frame) {}

// Has to run before a main element is added or the selection changes, since both use the handles
// without a check. Clipping is off because accompanying elements may lie outside the group's
// frame.
void VariableView::buildHandles() {
    setClipsToBounds(false);
    setUserInteractionEnabled(false);
    clearView_ = kitImageView(*this, {.frame = {0, 0, kHandle, kHandle}, .background = ui::Color{1, 0, 0, 1}});
    clearView_->setUserInteractionEnabled(true);
    rotateView_ = kitImageView(*this, {.frame = {0, 0, kHandle, kHandle}, .background = ui::Color{1, 1, 0, 1}});
    rotateView_->setUserInteractionEnabled(true);
}

std::shared_ptr<VariableView> VariableView::variableViewWithMessages(const RecordList<PosterElementSpec>& specs,
                                                                      const std::shared_ptr<ui::View>& supView) {
    auto group = std::make_shared<VariableView>();
    group->buildHandles();
    // Held weakly: the area owns the group as a subview, and a strong pointer back would keep both
    // alive.
    group->area_ = supView;
    if (supView) supView->addSubview(group);
    for (const PosterElementSpec& spec : specs) group->setupStickerMessageDic(spec, supView);
    return group;
}

// Positions and sizes are percentages of supView. Without a supView, or with an unknown type,
// nothing is added or stored.
void VariableView::setupStickerMessageDic(const PosterElementSpec& spec, const std::shared_ptr<ui::View>& supView) {
    if (!supView) return;
    const double W = supView->bounds().width(), H = supView->bounds().height();
    const int64_t type = spec.type();
    std::shared_ptr<ui::View> element;
    if (type == PosterElementSpec::kText) {
        // A group with several texts keeps the size of the last one here; drawing takes the size
        // from each element's own spec.
        textSize_ = spec.fontSize();
        element = makeKitLabel({.size = static_cast<double>(textSize_), .color = PosterElementSpec::color(spec.textColor()),
                                .alignment = alignmentFor(spec.textAlignment()), .text = spec.label(),
                                .background = ui::Color::clear()});
    } else if (type == PosterElementSpec::kPicture) {
        auto picture = makeKitImageView({.contentMode = ui::ContentMode::ScaleToFill});
        const std::string url = spec.url();
        // The address is tried as the name of a bundled image first and loaded as a URL only when
        // there is none.
        if (auto named = ui::Image::named(url)) picture->setImage(named);
        else picture->setImageWithURL(url);
        element = picture;
    } else {
        return;
    }
    const double w = percentOf(spec.w(), W), h = percentOf(spec.h(), H);
    element->setFrame({0, 0, w, h});
    addSubview(element);
    const double x = percentOf(spec.x(), W), y = percentOf(spec.y(), H);
    if (spec.isMain()) {
        element->setFrame({kHandle, kHandle, w, h});
        element->setBackgroundColor(ui::Color::white(1, 0.5));
        // The frame grows by the margin on each side so that the element itself lands on x, y. For
        // x 30, y 40, w 150, h 80 the group is at 10, 20 and measures 190 by 120; the element at
        // 20, 20 inside it is again at 30, 40 in the area.
        setFrame({x - kHandle, y - kHandle, w + 2 * kHandle, h + 2 * kHandle});
        const ui::Size size = bounds().size;
        clearView_->setFrame({0, 0, kHandle, kHandle});
        rotateView_->setFrame({size.width - kHandle, size.height - kHandle, kHandle, kHandle});
        const ui::Point middle{size.width / 2, size.height / 2};
        // Reference values for didChangeCenterDistance, taken while the group is unscaled and
        // unturned. In a 190 by 120 group the handle's centre is 180, 110 and the middle 95, 60,
        // which gives a distance of about 98.6.
        centerDistance_ = linearDistancePointA(middle, rotateView_->center());
        scaleNumber_ = 1;
        float angle = handleAngle(rotateView_->center(), middle);
        if (angle > kVariableViewPi) angle -= 2 * kVariableViewPi;
        if (angle < -kVariableViewPi) angle += 2 * kVariableViewPi;
        rotateViewAngle_ = angle;
    } else {
        // Inside the group the main element starts at 20, 20, so x and y here count from its top
        // left corner, not from the area's: 0, 0 puts both corners on the same point.
        element->setFrame({x + kHandle, y + kHandle, w, h});
    }
    // The mutable copy keeps later changes to the group's record away from the caller's. The order
    // of this array is the drawing order, so later elements cover earlier ones.
    saveMessageArray_.push_back({PosterElementSpec(spec.value().mutableCopy()), element});
}

float VariableView::linearDistancePointA(ui::Point a, ui::Point b) {
    return std::hypotf(static_cast<float>(std::abs(a.x - b.x)), static_cast<float>(std::abs(a.y - b.y)));
}

ui::Point VariableView::linearCenterPointWithPointA(ui::Point a, ui::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

ui::Point VariableView::deviationPoint(ui::Point a, ui::Point b) { return {a.x + b.x, a.y + b.y}; }

// Uses the half-angle form of the arc tangent. For p straight below m, dx is 0 and d + dy is 2d,
// so atan2 gives −π/2 and the result is 0; for p to the right it gives −3π/4 and the result is
// −π/2. The value jumps where p is straight above m.
float VariableView::handleAngle(ui::Point p, ui::Point m) {
    const float dx = static_cast<float>(p.x - m.x), dy = static_cast<float>(p.y - m.y);
    const float d = linearDistancePointA(p, m);
    return 2 * std::atan2(-(d + dy), -dx) + kVariableViewPi;
}

// Both values are measured from the state at creation, not from the last call, so repeated calls
// do not add up. With a starting distance of 100, a distance of 150 gives scale 1.5; a turn of
// 1.55 is within 0.05 of π/2 and snaps to it. A starting distance of 0 leaves the scale as it was.
void VariableView::didChangeCenterDistance(float distance, float rotate) {
    if (centerDistance_ > 0) scaleNumber_ = distance / centerDistance_;
    float angle = rotate - rotateViewAngle_;
    if (std::abs(angle) < kSnap) angle = 0;
    else if (std::abs(angle - kVariableViewPi / 2) < kSnap) angle = kVariableViewPi / 2;
    else if (std::abs(angle + kVariableViewPi / 2) < kSnap) angle = -kVariableViewPi / 2;
    else if (std::abs(angle - kVariableViewPi) < kSnap) angle = kVariableViewPi;
    rotateAngle_ = angle;
    setTransform({scaleNumber_, scaleNumber_, 0, 0, rotateAngle_});
}

// Selecting shows the border and handles at once; deselecting fades them out over 0.3 seconds,
// though isSelect() changes immediately.
void VariableView::setIsSelect(bool select) {
    isSelect_ = select;
    if (select) {
        setBorderColor(Palette::hairline);
        clearView_->setAlpha(1);
        rotateView_->setAlpha(1);
        return;
    }
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [](VariableView& self) {
        self.setBorderColor(ui::Color::clear());
        self.clearView_->setAlpha(0);
        self.rotateView_->setAlpha(0);
    }));
}

// Only the widths count: a poster 1080 wide on an area 360 wide gives 3, and heights are scaled by
// the same factor.
double VariableView::outputScale(ui::Size allPicSize) const {
    auto area = area_.lock();
    if (!area || area->bounds().width() <= 0) return 0;
    return static_cast<float>(allPicSize.width) / static_cast<float>(area->bounds().width());
}

VariableView::Placement VariableView::toSuperAllPicSize(ui::Size allPicSize, const std::shared_ptr<ui::View>& selfView) {
    auto area = area_.lock();
    if (!selfView || !area || area->bounds().width() <= 0) return {};
    // Scale only, without the rotation: the frame of a turned view is its larger bounding box,
    // which would give a wrong size. The rotation is applied by the drawing context instead.
    selfView->setTransform(ui::AffineTransform::scale(scaleNumber_, scaleNumber_));
    const double k = outputScale(allPicSize);
    const ui::Size size = selfView->frame().size;
    // The conversion starts from the element's superview, so the group's own position, scale and
    // rotation are part of the resulting centre.
    const ui::Point c = selfView->superview() ? selfView->superview()->convertPointTo(selfView->center(), area.get())
                                              : selfView->center();
    return {c.x * k, c.y * k, size.width * k, size.height * k};
}

void VariableView::drawSelfViewContentWithContext(render::PictureContext& context, ui::Size allPicSize) {
    for (const auto& element : saveMessageArray_) {
        const Placement at = toSuperAllPicSize(allPicSize, element.view);
        context.save();
        // Moving to the centre before rotating makes the element turn about its own middle;
        // everything below is therefore drawn around 0, 0.
        context.translate(at.cx, at.cy);
        context.rotate(rotateAngle_);
        const PosterElementSpec& spec = element.spec;
        if (auto label = std::dynamic_pointer_cast<ui::Label>(element.view); label && spec.type() == PosterElementSpec::kText) {
            const double f = static_cast<double>(spec.fontSize() + 1);
            const double k2 = outputScale(allPicSize);
            const double s = scaleNumber_;
            // The text's width in the area's points, before scaling; k2 * a * s turns it into
            // poster pixels.
            const double a = sizeWithFontByWidth(label->text(), ui::Font::systemFont(f), label->bounds().width()).width;
            const double x0 = -at.w / 2 + 1, y0 = -at.h / 2;
            double x = x0;
            const int64_t alignment = spec.textAlignment();
            // Shifts the text by the free width, or by half of it when centred. With at.w 600, a
            // 100, k2 3 and s 1.5 the text is 450 wide, so it moves 150 to the right, or 75.
            if (alignment == 2) x = x0 + (at.w - k2 * a * s);
            else if (alignment == 1) x = x0 + (at.w - k2 * a * s) / 2;
            // The font grows with the output and the group's scale: a spec size of 14 gives f 15,
            // and with k2 3 and s 1.5 the text is drawn at 67.5.
            context.drawText(label->text(), {x, y0, at.w, at.h}, ui::Font::systemFont(k2 * f * s), label->textColor());
        } else if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(element.view); picture && picture->image()) {
            // Our context draws pictures upright, so no flip is needed around the picture.
            context.drawImage(*picture->image(), {-at.w / 2, -at.h / 2, at.w, at.h});
        }
        context.restore();
    }
}

}  // namespace zarv
