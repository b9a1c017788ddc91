#include "Circle/ZoomMainViewController.h"

namespace zarv {

void ZoomMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("圈子");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
