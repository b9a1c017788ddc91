#include "Mall/ShopHomeController.h"

namespace zarv {

void ShopHomeController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("店铺");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
