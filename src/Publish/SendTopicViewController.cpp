#include "Publish/SendTopicViewController.h"

#include "Circle/NewCommunityViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

bool isReturnPage(const std::shared_ptr<ui::ViewController>& page) {
    if (dynamic_cast<TieZiDetailViewController*>(page.get()) || dynamic_cast<TopicSpecialViewController*>(page.get()) ||
        dynamic_cast<NewCommunityViewController*>(page.get()))
        return true;
    auto* list = dynamic_cast<TopicListViewController*>(page.get());
    return list && list->listEnum() == SendTopicViewController::kDraftsListKind;
}

}  // namespace

void SendTopicViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(tid_ > 0 ? "修改帖子" : "发帖");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

void SendTopicViewController::finishComposing() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->get() == this || !isReturnPage(*it)) continue;
        nav->popToViewController(*it, true);
        return;
    }
    nav->popToRootViewController(true);
}

}  // namespace zarv
