#include "Order/GoodsListViewController.h"

namespace zarv {

void GoodsListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("申请售后");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
