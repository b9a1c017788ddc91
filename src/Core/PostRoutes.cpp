#include "Core/PostRoutes.h"

#include <algorithm>
#include <cctype>

#include "Core/Routes.h"
#include "Core/VOZedorProduct.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

void PostRoutes::push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& page) {
    if (auto nav = from.navigationController()) nav->pushViewController(page, true);
}

void PostRoutes::openGoods(ui::ViewController& from, const fnd::Value& goods, int64_t topicId) {
    VOZedorProduct::productJumpTargetMessage(
        goods, from.shared_from_this(),
        fnd::bindWeak(&from, [topicId](ui::ViewController& self, const std::shared_ptr<ui::ViewController>& page) {
            if (!page) return;
            Routes::ask(Routes::shared().goodsPageFromPost, page, topicId);
            push(self, page);
        }));
}

void PostRoutes::openUser(ui::ViewController& from, int64_t uid) {
    if (auto page = Routes::ask(Routes::shared().userPage, uid)) push(from, page);
}

void PostRoutes::openWeb(ui::ViewController& from, const std::string& url) {
    // Only web addresses: a link of a post never opens another scheme inside the app.
    if (!isWebAddress(url)) return;
    if (auto page = Routes::ask(Routes::shared().webPage, std::string(), url, true)) push(from, page);
}

bool PostRoutes::isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace zarv
