#include "Circle/ShowZarvMainViewController.h"

namespace zarv {

void ShowZarvMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("晒物活动");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
