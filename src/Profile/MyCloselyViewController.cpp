#include "Profile/MyCloselyViewController.h"

namespace zarv {

void MyCloselyViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("关注");
    }
}

}  // namespace zarv
