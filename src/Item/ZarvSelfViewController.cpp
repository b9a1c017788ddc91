#include "Item/ZarvSelfViewController.h"

namespace zarv {

void ZarvSelfViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(articleName_.empty() ? "单品" : articleName_);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
