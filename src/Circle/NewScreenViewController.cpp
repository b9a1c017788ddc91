#include "Circle/NewScreenViewController.h"

namespace zarv {

void NewScreenViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("搜索");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
