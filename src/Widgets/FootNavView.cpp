/*
 * Draws one tab item and runs its select and unselect animations. The constructor used fixes
 * footNavAnimateEnum_, and that value later picks the picture swap (1) or the boost pair (0). The
 * constructors only create the subviews; installTap() attaches them and the recogniser afterwards.
 * A tap and setBtnSelect(true) share one path: the owner's callback, then the animation. The boost
 * steps are chained through completions that hold the item weakly and look at isSelect_ again at
 * the end, because the selection can change while they run.
 */
#include "Widgets/FootNavView.h"

#include <cmath>

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kGrownScale = 1.15;
constexpr double kRestTop = 3;

// Positions and scales here are computed doubles, so they are compared with a small tolerance
// instead of ==.
bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

FootNavView::FootNavView(ui::Rect frame, ui::ImagePtr image, const std::string& title) : ui::View(frame) {
    // The 28-point icon is centred by taking half its width from the middle: a 75-point item puts
    // it at x 23.5. The 10-point title starts 13 above the bottom edge, which leaves 3 points
    // under it.
    const double w = frame.width(), h = frame.height();
    footNavAnimateEnum_ = 0;
    showImageView_ = makeKitImageView({.frame = {w / 2 - 14, 5, 28, 29}, .image = std::move(image),
                                       .contentMode = ui::ContentMode::ScaleAspectFit, .background = ui::Color::clear(),
                                       .id = "tabBar.itemIcon"});
    showLabel_ = makeKitLabel({.frame = {0, h - 13, w, 10}, .size = 10, .alignment = ui::TextAlignment::Center, .text = title,
                               .background = ui::Color::clear(), .id = "tabBar.itemTitle"});
}

FootNavView::FootNavView(ui::Rect frame, ui::ImagePtr image, ui::ImagePtr highlightedImage) : ui::View(frame) {
    footNavAnimateEnum_ = 1;
    normalImage_ = std::move(image);
    highlightedImage_ = std::move(highlightedImage);
    showImageView_ = makeKitImageView({.frame = {frame.width() / 2 - 16.5, 0, 33, 49}, .image = normalImage_,
                                       .contentMode = ui::ContentMode::ScaleAspectFit, .background = ui::Color::clear(),
                                       .id = "tabBar.itemIcon"});
}

std::shared_ptr<FootNavView> FootNavView::initWithFrame(ui::Rect frame, ui::ImagePtr image, const std::string& title) {
    // The weak binding in installTap() needs an item already owned by a shared pointer, so this
    // step cannot move into the constructor.
    auto view = std::make_shared<FootNavView>(frame, std::move(image), title);
    view->installTap();
    return view;
}

std::shared_ptr<FootNavView> FootNavView::initWithFrame(ui::Rect frame, ui::ImagePtr image, ui::ImagePtr highlightedImge) {
    auto view = std::make_shared<FootNavView>(frame, std::move(image), std::move(highlightedImge));
    view->installTap();
    return view;
}

void FootNavView::installTap() {
    addSubview(showImageView_);
    // Only the title form creates a label; in the picture-pair form the pointer stays null.
    if (showLabel_) addSubview(showLabel_);
    setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](FootNavView& self, ui::GestureRecognizer&) { self.tapGestureRecognizer(); }));
    addGestureRecognizer(tap);
}

void FootNavView::tapGestureRecognizer() {
    // Keep the item alive while its owner reacts to the tap.
    auto keep = shared_from_this();
    if (selectFootNavBtn_) {
        // The callback runs from a copy, so it may replace or clear selectFootNavBtn_ without
        // destroying the function being executed.
        auto callback = selectFootNavBtn_;
        callback(*this);
    }
    if (footNavAnimateEnum_ == 1) animationSelect_changeImg();
    else if (footNavAnimateEnum_ == 0) animationSelect_boost();
}

// Selecting from code also runs the owner's callback. That callback must not call
// setBtnSelect(true) on the same item, since the call would lead straight back into it.
void FootNavView::setBtnSelect(bool select) {
    if (select) {
        tapGestureRecognizer();
        return;
    }
    if (footNavAnimateEnum_ == 1) animationUnselected_changeImg();
    else if (footNavAnimateEnum_ == 0) animationUnselected_boost();
}

void FootNavView::animationSelect_changeImg() {
    auto picture = showImageView_;
    // The picture shrinks to 0.8 in a tenth of a second, and the completion swaps the image at
    // that smallest size before growing it back. The blocks own the picture view, while the item
    // itself is held weakly.
    ui::Animation::animateWithDuration(0.1, [picture] { picture->setTransform(ui::AffineTransform::scale(0.8, 0.8)); },
                                       fnd::bindWeak(this, [picture](FootNavView& self, bool) {
                                           picture->setImage(self.highlightedImage_);
                                           ui::Animation::animateWithDuration(
                                               0.2, 0, 0.6, 0.6, ui::AnimationOptionNone,
                                               [picture] { picture->setTransform(ui::AffineTransform::identity()); });
                                       }));
}

void FootNavView::animationUnselected_changeImg() { showImageView_->setImage(normalImage_); }

// Reads showLabel_ without a check: it is reached only from the boost animations, which return
// early when there is no label.
bool FootNavView::isInGrownState() const {
    auto t = showImageView_->transform();
    return near(showLabel_->alpha(), 0) && near(showImageView_->center().y, bounds().height() / 2) &&
           near(t.scaleX, kGrownScale) && near(t.scaleY, kGrownScale);
}

bool FootNavView::isInRestState() const {
    auto t = showImageView_->transform();
    // The top is worked out from the centre and the untransformed height, so the scale does not
    // enter into it: a centre at 17.5 with a height of 29 gives 3.
    const double top = showImageView_->center().y - showImageView_->bounds().height() / 2;
    return near(showLabel_->alpha(), 1) && near(top, kRestTop) && t.isIdentity();
}

void FootNavView::animationSelect_boost() {
    // A repeated tap on a selected item still reaches the callback, but the guard keeps the
    // animation from starting over.
    if (isSelect_ || !showLabel_) return;
    isSelect_ = true;
    auto picture = showImageView_;
    auto label = showLabel_;
    const double midY = bounds().height() / 2;
    // The whole selected look in one block, used only as the closing correction; the normal run
    // reaches the same values in two steps, first the fade and move, then the growth.
    auto grow = [picture, label, midY] {
        label->setAlpha(0);
        picture->setCenter({picture->center().x, midY});
        picture->setTransform(ui::AffineTransform::scale(kGrownScale, kGrownScale));
    };
    ui::Animation::animateWithDuration(
        0.2,
        [picture, label, midY] {
            label->setAlpha(0);
            picture->setCenter({picture->center().x, midY});
        },
        fnd::bindWeak(this, [picture, grow](FootNavView& self, bool) {
            ui::Animation::animateWithDuration(
                0.7, 0, 0.6, 0.8, ui::AnimationOptionNone,
                [picture] { picture->setTransform(ui::AffineTransform::scale(kGrownScale, kGrownScale)); },
                fnd::bindWeak(&self, [grow](FootNavView& view, bool) {
                    // This runs after the 0.2 and 0.7 second steps. If the item was unselected
                    // meanwhile, the flag is false and the look is left to the unselect chain; if
                    // it is still selected but something disturbed the end values, they are
                    // animated in again.
                    if (view.isSelect_ && !view.isInGrownState()) ui::Animation::animateWithDuration(0.2, grow);
                }));
        }));
}

void FootNavView::animationUnselected_boost() {
    if (!isSelect_ || !showLabel_) return;
    isSelect_ = false;
    auto picture = showImageView_;
    auto label = showLabel_;
    // The centre is placed so that the picture's top lands on kRestTop: for a height of 29 that is
    // 3 + 14.5 = 17.5, the value isInRestState() expects.
    auto toTop = [picture, label] {
        label->setAlpha(1);
        picture->setCenter({picture->center().x, kRestTop + picture->bounds().height() / 2});
    };
    auto rest = [picture, toTop] {
        picture->setTransform(ui::AffineTransform::identity());
        toTop();
    };
    // The reverse order of selecting: the scale goes back first, then the picture moves up while
    // the title fades in.
    ui::Animation::animateWithDuration(
        0.2, [picture] { picture->setTransform(ui::AffineTransform::identity()); },
        fnd::bindWeak(this, [toTop, rest](FootNavView& self, bool) {
            ui::Animation::animateWithDuration(0.2, toTop, fnd::bindWeak(&self, [rest](FootNavView& view, bool) {
                // Corrects the look only while the item is still unselected, so a quick new
                // selection is not pulled back to rest.
                if (!view.isSelect_ && !view.isInRestState()) ui::Animation::animateWithDuration(0.2, rest);
            }));
        }));
}

}  // namespace zarv
