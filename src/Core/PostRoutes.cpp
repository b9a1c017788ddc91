/*
 * Opens what a post links to by pushing pages onto the controller it came from. Users and web
 * links are pushed at once, while goods go through a router that answers by callback.
 */
#include "Core/PostRoutes.h"

#include <algorithm>
#include <cctype>

#include "Core/QAVBaseViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/ItemRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Core/WebRoutes.h"
#include "Core/VOZedorProduct.h"
#include "foundation/BindWeak.h"

namespace zarv {

void PostRoutes::openGoods(QAVBaseViewController& from, const fnd::Value& goods, int64_t topicId) {
    // The callback reaches the opener through the weakly bound self; a captured reference could
    // dangle if the answer came after the opener was gone.
    VOZedorProduct::productJumpTargetMessage(
        from.env(), goods, from.shared_from_this(),
        fnd::bindWeak(&from, [topicId](QAVBaseViewController& self, const std::shared_ptr<ui::ViewController>& page) {
            if (!page) return;
            self.env().itemRoutes().goodsPageFromPost(page, topicId);
            self.push(page);
        }));
}

void PostRoutes::openUser(QAVBaseViewController& from, int64_t uid) {
    from.push(from.env().profileRoutes().userPage(uid));
}

void PostRoutes::openWeb(QAVBaseViewController& from, const std::string& url) {
    // Only web addresses: a link of a post never opens another scheme inside the app.
    if (!isWebAddress(url)) return;
    from.push(from.env().webRoutes().webPage(std::string(), url, true));
}

bool PostRoutes::isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace zarv
