/*
 * Sends the taps of a mall row and the search and message actions to other pages, which are opened
 * through the page given to this object. wire hands the row two callbacks bound weakly to that
 * page, so a row does not keep it alive. A tile goes to the product router with its whole record,
 * a picture to openPicture with only its kind and id.
 */
#include "Mall/NewShopLinks.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/AppEnvironment.h"
#include "Core/HomeRoutes.h"
#include "Core/ItemRoutes.h"
#include "Core/MessageRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/Routes.h"
#include "Core/VOZedorProduct.h"
#include "Mall/NewShopViewCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

void NewShopLinks::wire(NewShopViewCell& cell) const {
    cell.setLitleView(fnd::bindWeak(page_, [](QAVBaseViewController& page, const Goods& tile) {
        // The goods record goes to the router as it came.
        VOZedorProduct::productJumpTargetMessage(page.env(), tile.value(), page.shared_from_this(),
                                                 fnd::bindWeak(&page, &QAVBaseViewController::pushOnTabBar));
    }));
    cell.setBigImagClick(fnd::bindWeak(page_, [](QAVBaseViewController& page, const MallShowcase& row) {
        // Builds a new helper from the page it is handed, so the callback does not depend on the
        // object that wired the row still existing.
        NewShopLinks(page).openPicture(row.kindNumber(), row.itemId());
    }));
}

void NewShopLinks::openPicture(int32_t f, int64_t idNum) const {
    switch (f) {
    case 1: {
        page_->pushOnTabBar(page_->env().postRoutes().postPage(idNum, 0, true));
        return;
    }
    case 2: {
        page_->pushOnTabBar(page_->env().homeRoutes().topicSpecialPage(idNum));
        return;
    }
    case 3: {
        page_->pushOnTabBar(page_->env().postRoutes().videoPostPage(idNum, std::string(), 0));
        return;
    }
    // Any kind other than 1, 2 or 3 opens nothing.
    default: return;
    }
}

void NewShopLinks::openSearch() const {
    page_->pushOnTabBar(page_->env().itemRoutes().searchPage(Routes::SearchScope::Mall));
}

void NewShopLinks::openMessageCentre() const {
    // Without a login neither the page is opened nor the event sent.
    if (!QAVLoginUtil::getLoginState()) return;
    page_->pushOnTabBar(page_->env().messageRoutes().messageCentre());
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [](const fnd::Value& attributes) {
        fnd::Value shared = attributes;
        shared.set("进入来源", fnd::Value("Zarv页进入"));
    });
}

}  // namespace zarv
