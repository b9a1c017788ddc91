/*
 * Keeps the framing of a picture as two pieces of view state: the frame of the image view and the
 * scroll offset of the window around it. Loading the view builds both, pinching and turning change
 * them, and cutRectangle() turns them back into a rectangle of the picture, which cutRect() scales
 * to pixels. The current picture is sourceImage_, and a turn or a cut replaces it, so each later
 * step starts from the last result. Methods that touch the image view need viewDidLoad() to have
 * run.
 */
#include "Widgets/PhotoCutViewController.h"

#include <algorithm>
#include <cmath>

#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/PinchZoom.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/PinchGestureRecognizer.h"

namespace zarv {

using ui::ImageOrientation;

// Both blocks are replaced together. An empty cancel block is allowed and makes btnLeft() pop the
// page.
void PhotoCutViewController::setPhotoCutViewControllerSuccess(SuccessBlock success, CancelBlock cancel) {
    cutSuccess_ = std::move(success);
    cutCancel_ = std::move(cancel);
}

// The crop window is the scroll view the page's view builds.
double PhotoCutViewController::windowWidth() const { return myScrollView_ ? myScrollView_->bounds().width() : 0; }

// Gives 0 until the scroll view exists, because windowWidth() does; viewDidLoad() therefore works
// out its own height from the page's width.
double PhotoCutViewController::windowHeight() const { return ratio() * windowWidth(); }

// A missing or empty picture counts as 1 × 1, which keeps the divisions by width and height
// defined: on a page 320 wide it is laid out as a 320 × 320 square.
ui::Size PhotoCutViewController::shownSize() const {
    if (!sourceImage_ || sourceImage_->empty()) return {1, 1};
    return sourceImage_->size();
}

std::shared_ptr<ui::Button> PhotoCutViewController::headRightBtn() const {
    auto bar = headNavigationView();
    return bar ? bar->headBtnRight() : nullptr;
}

void PhotoCutViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const ui::Rect page = view()->bounds();
    const double W = page.width(), Hc = ratio() * W;
    const double top = HeadNavigationView::barHeight();
    if (auto bar = setupLightBar("裁剪封面", ui::Color::black())) {
        bar->setupRightStr("确定");
        bar->setupRightEnabled(true);
        bar->headBtnRight()->setCornerRadius(2);
        bar->headBtnRight()->setClipsToBounds(true);
    }

    // The window, in the middle of the space under the bar.
    const double windowTop = std::floor(top + std::max(0.0, (page.height() - top - 60 - Hc) / 2));
    myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, windowTop, W, Hc});
    myScrollView_->setAccessibilityIdentifier("crop.window");
    myScrollView_->setBackgroundColor(ui::Color::black());
    myScrollView_->setClipsToBounds(true);
    myScrollView_->setShowsHorizontalScrollIndicator(false);
    myScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(myScrollView_);
    // The outline lies over the scroll view as its sibling, so it stays in place while the picture
    // scrolls. It takes no touches, otherwise it would keep drags and pinches from the picture
    // beneath.
    kitView(*view(), {.frame = {0, windowTop, W, Hc}, .borderWidth = 1, .borderColor = ui::Color::white(0.8)})
        ->setUserInteractionEnabled(false);

    showPicture(W, Hc);

    // The button starts 55 points above the page's bottom, inside the 60 points that the window's
    // position leaves free when the page is tall enough.
    rotationBtn_ = kitButton(*view(), {.frame = {(W - 80) / 2, page.height() - 55, 80, 36},
                                       .title = "旋转",
                                       .titleColor = ui::Color::white(),
                                       .size = 15,
                                       .cornerRadius = 18,
                                       .borderWidth = 1,
                                       .borderColor = ui::Color::white(0.6),
                                       .action = fnd::bindWeak(this, &PhotoCutViewController::rotation),
                                       .id = "crop.rotate"});
}

// Fit to the screen's width; a picture too flat for the window fills its height instead.
void PhotoCutViewController::showPicture(double W, double Hc) {
    const ui::Size size = shownSize();
    picShowImageView_ = makeKitImageView({.frame = {0, 0, W, W * size.height / size.width}, .image = sourceImage_,
                                          .contentMode = ui::ContentMode::ScaleToFill, .id = "crop.picture"});
    // With W = 320 and Hc = 273, a 1000 × 500 picture is first 320 × 160, too low for the window,
    // so it becomes 546 × 273 and scrolls sideways.
    if (picShowImageView_->frame().height() <= Hc) picShowImageView_->setFrame({0, 0, Hc * size.width / size.height, Hc});
    picShowImageView_->setUserInteractionEnabled(true);
    picShowImageView_->addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>(fnd::bindWeak(
        this, [](PhotoCutViewController& self, ui::GestureRecognizer& g) { self.pinch(static_cast<ui::PinchGestureRecognizer&>(g)); })));
    myScrollView_->addSubview(picShowImageView_);
    const ui::Size content = picShowImageView_->frame().size;
    myScrollView_->setContentSize(content);
    // Half of the surplus height is scrolled away. A 500 × 1000 picture is 320 × 640 in that same
    // window and starts at offset 183.5; one that was fitted to the height starts at 0.
    myScrollView_->setContentOffset({0, (content.height - Hc) / 2});
}

void PhotoCutViewController::pinch(ui::PinchGestureRecognizer& recognizer) {
    const double W = windowWidth(), Hc = windowHeight();
    const ui::Size size = shownSize();
    const double s = recognizer.scale();
    auto& v = picShowImageView_;
    ui::Rect frame = v->frame();
    // A picture already narrower than the window that is still being zoomed out takes the window's
    // width at once, without a scaling step.
    if (frame.width() < W && s < 1) {
        v->setFrame({0, frame.y(), W, W * size.height / size.width});
        myScrollView_->setContentSize(v->frame().size);
        return;
    }
    // The step changes the frame, so the frame is read again afterwards; the returned size goes to
    // settle() once the limits below have been applied.
    const ui::Size before = PinchZoom::scaleStep(*v, recognizer);
    frame = v->frame();
    // Never smaller than the window: its height first, then the screen's width.
    if (frame.height() <= Hc) v->setFrame({frame.x(), frame.y(), Hc * size.width / size.height, Hc});
    // The width is tested on the frame that the height limit left, because that limit can make a
    // tall picture too narrow: 500 × 1000 held to a height of 273 is only 136.5 wide, and this
    // step brings it to 320 × 640.
    frame = v->frame();
    if (frame.width() < W) v->setFrame({frame.x(), frame.y(), W, W * size.height / size.width});
    // The content point under a fixed anchor stays put (half the screen's width both ways).
    PinchZoom::settle(*myScrollView_, *v, before, W / 2);
}

void PhotoCutViewController::rotation() {
    if (!sourceImage_ || sourceImage_->empty()) return;
    // The view is asked for first because picShowImageView_, used below, is created only in
    // viewDidLoad().
    view();
    ui::ImagePtr base = sourceImage_;
    ImageOrientation next = ImageOrientation::Up;
    switch (base->orientation()) {
    case ImageOrientation::Up: next = ImageOrientation::Right; break;
    case ImageOrientation::Right: next = ImageOrientation::Down; break;
    case ImageOrientation::Down: next = ImageOrientation::Left; break;
    case ImageOrientation::Left: next = ImageOrientation::Up; break;
    default:
        // A mirrored picture is made upright first, so that the turn shows it turned, not flipped.
        base = base->upright();
        next = ImageOrientation::Right;
        break;
    }
    const ui::Rect f = picShowImageView_->frame();
    // The sides swap with the quarter turn, so the picture keeps its zoom: a 320 × 640 frame
    // becomes 640 × 320.
    picShowImageView_->setFrame({f.x(), f.y(), f.height(), f.width()});
    // The turned picture becomes the source, so shownSize() measures it from now on and a confirm
    // hands it back turned.
    sourceImage_ = base->withOrientation(next, 1);
    picShowImageView_->setImage(sourceImage_);
    const ui::Rect turned = picShowImageView_->frame();
    myScrollView_->setContentSize(turned.size);
    picShowImageView_->setFrame({0, 0, turned.width(), turned.height()});
}

ui::Rect PhotoCutViewController::cutRectangle() const {
    const ui::Size size = shownSize();
    const ui::Rect frame = picShowImageView_->frame();
    // Single precision, as the picture's own graphics code computes them.
    const float fx = static_cast<float>(size.width / frame.width());
    // A 1000 × 2000 picture in a 320 × 640 frame gives 3.125 picture points for each view point.
    // At offset 183.5 a 320 × 273 window then covers y = 573.4375, width 1000 and height 853.125.
    // The frame's origin does not enter the result, which holds for a picture lying at the
    // content's origin. The height uses fx as well, so the rectangle keeps the window's ratio.
    const float fy = static_cast<float>(size.height / frame.height());
    const ui::Point offset = myScrollView_->contentOffset();
    return {fx * offset.x, fy * offset.y, fx * windowWidth(), fx * windowHeight()};
}

ui::ImagePtr PhotoCutViewController::cutRect(const ui::Rect& rect) const {
    if (!sourceImage_) return nullptr;
    // Picture points become pixels here: at scale 2, x = 10 is pixel 20.
    const double scale = sourceImage_->scale();
    return sourceImage_->uprightCropped({rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale});
}

void PhotoCutViewController::btnRight() {
    if (!sourceImage_) return;
    view();
    auto cutOut = cutRect(cutRectangle());
    // The block runs from a local copy, so it may set new blocks on the page without destroying
    // itself while running. The source is not changed by a confirm.
    if (auto success = cutSuccess_) success(sourceImage_, cutOut);
}

void PhotoCutViewController::cut() {
    if (!sourceImage_) return;
    view();
    auto cutOut = cutRect(cutRectangle());
    // A cut that yields nothing leaves the picture and its framing as they were.
    if (!cutOut || cutOut->empty()) return;
    sourceImage_ = cutOut;
    picShowImageView_->setTransform(ui::AffineTransform::identity());
    picShowImageView_->setImage(sourceImage_);
    // The cut-out has the window's proportions, so it fills the window exactly and the content has
    // no surplus to scroll.
    picShowImageView_->setFrame({0, 0, windowWidth(), windowHeight()});
    myScrollView_->setContentSize({windowWidth(), windowHeight()});
}

void PhotoCutViewController::btnLeft() {
    if (auto cancel = cutCancel_) {
        cancel();
        return;
    }
    pop();
}

}  // namespace zarv
