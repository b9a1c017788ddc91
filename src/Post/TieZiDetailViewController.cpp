#include "Post/TieZiDetailViewController.h"

#include "App/MainTabBarPage.h"
#include "Category/SafeAccess.h"

namespace zarv {

void TieZiDetailViewController::loadView() {
    setView(std::make_shared<ui::View>());
    MainTabBarPage::buildRootPage(*view(), "详情");
    normalPOP_ = false;
}

void TieZiDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void TieZiDetailViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

void TieZiDetailViewController::setPassTopicMessage(const fnd::Value& post) {
    passTopicMessage_ = post;
    topicNumbel_ = longlongForKey(post, "id");
}

}  // namespace zarv
