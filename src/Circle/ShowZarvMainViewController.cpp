#include "Circle/ShowZarvMainViewController.h"

#include "Category/SafeAccess.h"

namespace zarv {

void ShowZarvMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("晒物活动");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

void ShowZarvMainViewController::setActDic(const fnd::Value& act) {
    actDic_ = act;
    actNumber_ = longlongForKey(act, "id");
}

}  // namespace zarv
