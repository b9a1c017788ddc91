#include "Item/MainScreeningViewController.h"

namespace zarv {

void MainScreeningViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("筛选");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
