#include "Home/TopicSpecialViewController.h"

namespace zarv {

void TopicSpecialViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("专题");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

void TopicSpecialViewController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void TopicSpecialViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

}  // namespace zarv
