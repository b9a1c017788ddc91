#include "Profile/FansViewController.h"

namespace zarv {

void FansViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("粉丝");
    }
}

}  // namespace zarv
