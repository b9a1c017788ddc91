#include "Post/TieZiDetailViewController.h"

#include "App/MainTabBarPage.h"
#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<TieZiDetailViewController> TieZiDetailViewController::initWithNibName(const std::string& nibName) {
    auto page = std::make_shared<TieZiDetailViewController>();
    page->nibName_ = nibName;
    return page;
}

void TieZiDetailViewController::loadView() {
    setView(std::make_shared<ui::View>());
    tableView_ = MainTabBarPage::buildRootPage(*view(), "详情");
    if (tableView_) tableView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    normalPOP_ = false;
}

void TieZiDetailViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    loadTopic();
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

void TieZiDetailViewController::setNeedHidden(bool v) {
    needHidden_ = v;
    setHidesBottomBarWhenPushed(v);
}

void TieZiDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    normalPOP_ = scrollView.contentOffset().y > 0.853125 * ui::Screen::main().bounds().width();
}

void TieZiDetailViewController::loadTopic() {
    if (topicNumbel_ <= 0) return;
    QAVNetworkUtil::sharedInstance()->topicInfoTid(
        topicNumbel_, fromType_ == kFromPush ? 1 : 0,
        fnd::bindWeak(this, [](TieZiDetailViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.topicMessage_ = data;
        }),
        nullptr);
}

}  // namespace zarv
