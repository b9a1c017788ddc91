#include "Profile/TieziShowController.h"

namespace zarv {

void TieziShowController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle(titleStr_);
    }
}

}  // namespace zarv
