/*
 * Shows one picture fitted whole below the bar on black, choosing its source once as the view
 * loads, so the picture or address must be set before then.
 */
#include "Publish/PhotoOneShowViewController.h"

#include "ui/Screen.h"

namespace zarv {

void PhotoOneShowViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    if (auto bar = headNavigationView()) {
        bar->setTitle("");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    const double top = HeadNavigationView::barHeight();
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, top, screen.width(), screen.height() - top});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // A local picture wins over the address, which is loaded only when there is none.
    if (image_) imageView_->setImage(image_);
    else imageView_->setImageWithURL(imageMessage_, ui::Image::named("默认图500.png"));
    view()->addSubview(imageView_);
}

}  // namespace zarv
