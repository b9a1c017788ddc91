#include "Mall/NewShopLinks.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/Routes.h"
#include "Core/VOZedorProduct.h"
#include "Mall/NewShopViewCell.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

void NewShopLinks::wire(NewShopViewCell& cell) const {
    cell.setLitleView(fnd::bindWeak(page_, [](QAVBaseViewController& page, const fnd::Value& tile) {
        VOZedorProduct::productJumpTargetMessage(tile, page.shared_from_this(),
                                                 fnd::bindWeak(&page, [](QAVBaseViewController&, const auto& next) { push(next); }));
    }));
    cell.setBigImagClick(fnd::bindWeak(page_, [](QAVBaseViewController&, const fnd::Value& row) {
        openPicture(intValueForKey(row, "f"), longlongForKey(row, "itemid"));
    }));
}

void NewShopLinks::push(const std::shared_ptr<ui::ViewController>& page) {
    auto nav = Routes::ask(Routes::shared().tabBarNavigation);
    if (nav && page) nav->pushViewController(page, true);
}

void NewShopLinks::openPicture(int32_t f, int64_t idNum) {
    switch (f) {
    case 1: {
        if (auto page = Routes::ask(Routes::shared().postPage, idNum, 0, true)) push(page);
        return;
    }
    case 2: {
        if (auto page = Routes::ask(Routes::shared().topicSpecialPage, idNum)) push(page);
        return;
    }
    case 3: {
        if (auto page = Routes::ask(Routes::shared().videoPostPage, idNum, std::string(), 0)) push(page);
        return;
    }
    default: return;
    }
}

void NewShopLinks::openSearch() {
    if (auto page = Routes::ask(Routes::shared().searchPage, Routes::SearchScope::Mall)) push(page);
}

void NewShopLinks::openMessageCentre() {
    if (!QAVLoginUtil::getLoginState()) return;
    if (auto centre = Routes::ask(Routes::shared().messageCentre)) push(centre);
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [](const fnd::Value& attributes) {
        fnd::Value shared = attributes;
        shared.set("进入来源", fnd::Value("Zarv页进入"));
    });
}

}  // namespace zarv
