#include "Item/ShangPinController.h"

namespace zarv {

void ShangPinController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("商品");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

void ShangPinController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void ShangPinController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

}  // namespace zarv
