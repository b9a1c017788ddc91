#include "Item/ZarvSelfViewController.h"

namespace zarv {

void ZarvSelfViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("单品");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
