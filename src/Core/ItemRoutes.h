#pragma once

#include <cstdint>
#include <string>
#include "Core/Route.h"
#include "Core/Routes.h"

namespace zarv {

// The item pages (Item/): an item, a circle's ranking, the search and its results.
class ItemRoutes {
public:
    using Page = Routes::Page;

    // The item (article) page of id, titled name.
    Route<Page(int64_t id, const std::string& name)> itemPage{"ItemRoutes.itemPage"};
    // The ranking of a circle's members.
    Route<Page(int64_t commid)> circleRankPage{"ItemRoutes.circleRankPage"};
    // The search page over a scope.
    Route<Page(Routes::SearchScope scope)> searchPage{"ItemRoutes.searchPage"};
    // The search results for a text, with a back button.
    Route<Page(const std::string& text)> searchResultsPage{"ItemRoutes.searchResultsPage"};
    // A goods page or the sign-up page a post's goods opened learns the post's id.
    Route<void(const Page& page, int64_t topicId)> goodsPageFromPost{"ItemRoutes.goodsPageFromPost"};
};

}  // namespace zarv
