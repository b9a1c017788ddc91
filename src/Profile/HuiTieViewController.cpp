#include "Profile/HuiTieViewController.h"

namespace zarv {

void HuiTieViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle(myEnum_ == 1 ? "我的评论" : "回复我的");
    }
}

}  // namespace zarv
