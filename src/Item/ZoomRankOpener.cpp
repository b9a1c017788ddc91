#include "Item/ZoomRankOpener.h"

#include "App/QAVBaseViewController.h"

namespace zarv {

namespace {

// Stands for the ranking page until it is built: its title under the bar.
class ZoomRankPlaceholderPage : public QAVBaseViewController {
public:
    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        if (auto bar = headNavigationView()) {
            bar->setTitle("本周Zarv排行");
            bar->changeStyle(kHeadNavigationStyleLight);
        }
    }
};

}  // namespace

std::shared_ptr<ui::ViewController> ZoomRankOpener::zoomRankPage(int64_t /*commid*/) {
    return std::make_shared<ZoomRankPlaceholderPage>();
}

}  // namespace zarv
