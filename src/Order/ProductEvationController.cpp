#include "Order/ProductEvationController.h"

namespace zarv {

void ProductEvationController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("评价晒单");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
