#include "Home/ZhuantiController.h"

namespace zarv {

void ZhuantiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("好物专题");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
