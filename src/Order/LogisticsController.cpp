#include "Order/LogisticsController.h"

namespace zarv {

void LogisticsController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(titleStr_.empty() ? std::string("退货物流") : titleStr_);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
