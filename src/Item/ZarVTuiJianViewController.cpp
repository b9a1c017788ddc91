#include "Item/ZarVTuiJianViewController.h"

namespace zarv {

void ZarVTuiJianViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("Zarv推荐");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
