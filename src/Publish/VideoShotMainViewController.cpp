#include "Publish/VideoShotMainViewController.h"

namespace zarv {

void VideoShotMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("视频拍摄");
    }
}

}  // namespace zarv
