/*
 * Builds the whole spinner in one factory call: a view of fixed size holding an image view of the
 * same size that is already animating when it is returned, so the caller has nothing to start.
 */
#include "Core/ProgressOverlayIndicatorView.h"

#include "Category/LoadingFrames.h"

namespace zarv {

ProgressOverlayIndicatorView::ProgressOverlayIndicatorView() : ui::View(ui::Rect{0, 0, kSize, kSize}) {}

std::shared_ptr<ProgressOverlayIndicatorView> ProgressOverlayIndicatorView::initWithHUDStyle(int) {
    auto view = std::make_shared<ProgressOverlayIndicatorView>();
    auto image = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kSize, kSize});
    image->setAnimationImages(loadingFrames("缓冲"));
    image->setAnimationDuration(0.25);
    image->startAnimating();
    view->addSubview(image);
    view->imageView_ = image;
    return view;
}

}  // namespace zarv
