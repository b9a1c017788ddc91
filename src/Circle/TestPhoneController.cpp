#include "Circle/TestPhoneController.h"

namespace zarv {

void TestPhoneController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("报名");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
