#include "Message/PrivateSixinDetailViewController.h"

#include "Widgets/HeadNavigationView.h"

namespace zarv {

void PrivateSixinDetailViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle(pUser_ && pUser_->nick() ? *pUser_->nick() : "");
    }
}

}  // namespace zarv
