#include "Home/MainTopicListViewController.h"

namespace zarv {

void MainTopicListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(titleStr_);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
