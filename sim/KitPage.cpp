#include "KitPage.h"

#include "ui/NavigationController.h"

namespace sim {

KitPage::KitPage(std::string barTitle, Builder builder) : barTitle_(std::move(barTitle)), builder_(std::move(builder)) {}

void KitPage::viewDidLoad() {
    zarv::QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(barTitle_);
        bar->changeStyle(zarv::kHeadNavigationStyleLight);
    }
    if (auto build = builder_) build(*this);
}

void KitPage::btnLeft() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace sim
