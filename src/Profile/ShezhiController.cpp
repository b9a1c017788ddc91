#include "Profile/ShezhiController.h"

namespace zarv {

void ShezhiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("设置");
    }
}

}  // namespace zarv
