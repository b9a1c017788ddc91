#include "Profile/ShezhiController.h"

#include "ui/Screen.h"

namespace zarv {

void ShezhiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("设置");
    }
}

void ShezhiController::setBackdropImage(const ui::ImagePtr& image) {
    if (!backdropView_) {
        backdropView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, image ? image->size() : ui::Screen::main().bounds().size});
        view()->insertSubview(backdropView_, 0);
    }
    if (image) backdropView_->setFrame({{0, 0}, image->size()});
    backdropView_->setImage(image);
}

}  // namespace zarv
