#include "Home/VideoSpecialViewController.h"

namespace zarv {

void VideoSpecialViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("视频专题");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
