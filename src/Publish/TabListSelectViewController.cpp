#include "Publish/TabListSelectViewController.h"

#include "ui/NavigationController.h"

namespace zarv {

std::shared_ptr<TabListSelectViewController> TabListSelectViewController::initWithReturnTabMessage(ReturnTabMessage block) {
    auto page = std::make_shared<TabListSelectViewController>();
    page->returnTabMessage_ = std::move(block);
    return page;
}

void TabListSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("分类标签");
    }
}

void TabListSelectViewController::chooseTab(const fnd::Value& tab) {
    if (returnTabMessage_) returnTabMessage_(tab);
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace zarv
