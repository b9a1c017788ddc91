#include "Circle/ZoomMainViewController.h"

#include "Category/SafeAccess.h"

namespace zarv {

void ZoomMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        const std::string nick = stringValueForKey(zoomDic_, "nick");
        bar->setTitle(nick.empty() ? "圈子" : nick);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

void ZoomMainViewController::setZoomDic(const fnd::Value& circle) {
    zoomDic_ = circle;
    zoomId_ = longlongForKey(circle, "id");
}

}  // namespace zarv
