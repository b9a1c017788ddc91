/*
 * Opens other pages from a post page on the navigation stack of the page that asks. The openers
 * prepare their target first and then go through push(), which does nothing if the asking page has
 * no navigation controller. For goods the target is chosen elsewhere and comes back through a
 * callback.
 */
#include "Post/PostRoutes.h"

#include <algorithm>
#include <cctype>

#include "Circle/TestPhoneController.h"
#include "Item/ShangPinController.h"
#include "Core/VOZedorProduct.h"
#include "Profile/TadeViewController.h"
#include "Web/SomeWebViewController.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

void PostRoutes::push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& page) {
    if (auto nav = from.navigationController()) nav->pushViewController(page, true);
}

void PostRoutes::openGoods(ui::ViewController& from, const fnd::Value& goods, int64_t topicId) {
    // The asking page must be owned by a shared pointer for shared_from_this(). The callback holds
    // it weakly, so waiting for the target does not keep it alive.
    VOZedorProduct::productJumpTargetMessage(
        goods, from.shared_from_this(),
        fnd::bindWeak(&from, [topicId](ui::ViewController& self, const std::shared_ptr<ui::ViewController>& page) {
            if (!page) return;
            // These two page types take the post's id, and get it before the push so that it is
            // there when they appear.
            if (auto signUp = std::dynamic_pointer_cast<TestPhoneController>(page)) signUp->setTopicId(topicId);
            if (auto editorial = std::dynamic_pointer_cast<ShangPinController>(page)) editorial->setTopicID(topicId);
            push(self, page);
        }));
}

void PostRoutes::openUser(ui::ViewController& from, int64_t uid) {
    auto page = std::make_shared<TadeViewController>();
    page->setUidNum(uid);
    push(from, page);
}

void PostRoutes::openWeb(ui::ViewController& from, const std::string& url) {
    // Only web addresses: a link of a post never opens another scheme inside the app.
    if (!isWebAddress(url)) return;
    auto page = std::make_shared<SomeWebViewController>("", fnd::Value(url));
    page->setAutoTitle(true);
    push(from, page);
}

bool PostRoutes::isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace zarv
