#include "Home/TopicListViewController.h"

namespace zarv {

TopicListViewController::TopicListViewController(int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic)
    : listEnum_(listEnum), attributeId_(attributeId), attributeDic_(attributeDic) {}

void TopicListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("帖子");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
}

}  // namespace zarv
