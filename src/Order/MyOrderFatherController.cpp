#include "Order/MyOrderFatherController.h"

namespace zarv {

void MyOrderFatherController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("我的订单");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
