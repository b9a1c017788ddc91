#include "Publish/DraftViewController.h"

#include "ui/NavigationController.h"

namespace zarv {

void DraftViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("草稿箱");
    }
}

void DraftViewController::btnLeft() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace zarv
