/*
 * Shows a picture fitted under the bar and, on confirmation, computes a centred crop from the
 * picture's own size, independent of how it is shown, and passes it with the source to the success
 * callback.
 */
#include "Publish/PhotoCutViewController.h"

#include <algorithm>
#include <cmath>

#include "ui/Screen.h"

namespace zarv {

void PhotoCutViewController::setPhotoCutViewControllerSuccess(SuccessBlock success, CancelBlock cancel) {
    success_ = std::move(success);
    cancel_ = std::move(cancel);
}

void PhotoCutViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    if (auto bar = headNavigationView()) {
        bar->setTitle("裁剪封面");
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setupRightStr("确定");
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    const double top = HeadNavigationView::barHeight();
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, top, screen.width(), screen.height() - top});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setImage(sourceImage_);
    view()->addSubview(imageView_);
}

void PhotoCutViewController::btnRight() {
    // Without a picture or a success callback the button does nothing.
    if (!sourceImage_ || !success_) return;
    const ui::Size size = sourceImage_->size();
    // The widest band of the ratio that fits, centred, on whole points.
    const double width = std::floor(std::min(size.width, ratio_ > 0 ? size.height / ratio_ : size.width));
    // For a 1000 x 600 picture at 0.853125, 600 / 0.853125 is 703.3, so the width is 703 and the
    // height floor(599.7) = 599. The band starts at (148, 0). Rounding down keeps it inside the
    // picture.
    const double height = std::floor(width * ratio_);
    auto cut = sourceImage_->cropped(
        {std::floor((size.width - width) / 2), std::floor((size.height - height) / 2), width, height});
    success_(sourceImage_, cut);
}

void PhotoCutViewController::btnLeft() {
    if (cancel_) cancel_();
}

}  // namespace zarv
