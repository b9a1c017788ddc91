/*
 * Fills the item feature's routes. Most entries make a page and set it up before handing it over
 * as a plain Routes::Page; goodsPageFromPost instead adds to a page that exists already.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Circle/TestPhoneController.h"
#include "Core/ItemRoutes.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/MainScreeningViewController.h"
#include "Item/ShangPinController.h"
#include "Item/ZarvSelfViewController.h"
#include "Item/ZoomRankViewController.h"

namespace zarv {

// An item, a circle's ranking, the search and its results, and a goods page opened from a post.
void AppRoutes::fillItem(ItemRoutes& routes) {
    // Id and name are both set before the caller gets the page, so it is never shown without them.
    routes.itemPage = [](int64_t id, const std::string& name) -> Routes::Page {
        auto page = std::make_shared<ZarvSelfViewController>();
        page->setArticleId(id);
        page->setArticleName(name);
        return page;
    };
    routes.circleRankPage = newPageWith<ZoomRankViewController>(&ZoomRankViewController::setCommid);
    // One page class serves all scopes: Mall and Topics each switch on one flag, and any other
    // scope leaves the page as constructed.
    routes.searchPage = [](Routes::SearchScope scope) -> Routes::Page {
        auto page = std::make_shared<MainScreeningViewController>();
        if (scope == Routes::SearchScope::Mall) page->setIsShopping(true);
        if (scope == Routes::SearchScope::Topics) page->setOnlyScreeningTopic(true);
        return page;
    };
    routes.searchResultsPage = [](const std::string& text) -> Routes::Page {
        return MainScreeningResultViewController::forText(text, true);
    };
    // The caller knows no concrete class, so the casts find which setter applies; a null page or
    // one of another kind is left as it is.
    routes.goodsPageFromPost = [](const Routes::Page& page, int64_t topicId) {
        if (auto signUp = std::dynamic_pointer_cast<TestPhoneController>(page)) signUp->setTopicId(topicId);
        if (auto editorial = std::dynamic_pointer_cast<ShangPinController>(page)) editorial->setTopicID(topicId);
    };
}

}  // namespace zarv
