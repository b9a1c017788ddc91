#include "Mall/ProductDetailController.h"

namespace zarv {

void ProductDetailController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("商品详情");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
