#include "Home/TopicListViewController.h"

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"

namespace zarv {

namespace {
// The posts of one word of an item.
constexpr int64_t kTopicListOfArticleWord = 5;
}  // namespace

TopicListViewController::TopicListViewController(int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic)
    : listEnum_(listEnum), attributeId_(attributeId), attributeDic_(attributeDic) {}

void TopicListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("帖子");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    if (listEnum_ == kTopicListOfArticleWord) {
        if (auto bar = headNavigationView()) bar->setTitle(stringValueForKey(attributeDic_, "name") + "相关的帖子");
        QAVNetworkUtil::sharedInstance()->getByArticleWordid(wordid(), longlongForKey(attributeDic_, "articleid"), 0, {},
                                                             {});
    }
}

int64_t TopicListViewController::wordid() const { return longlongForKey(attributeDic_, "id"); }

}  // namespace zarv
