#include "Post/VideoShowController.h"

#include "App/MainTabBarPage.h"

namespace zarv {

void VideoShowController::loadView() {
    setView(std::make_shared<ui::View>());
    MainTabBarPage::buildRootPage(*view(), "视频");
}

void VideoShowController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void VideoShowController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

}  // namespace zarv
