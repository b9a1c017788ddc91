#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Catalogue.h"
#include "Items.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// The mall's goods as the state keeps them: a goods page and its option sheet with that goods'
// own SKUs and prices, a goods item's editorial page, the goods home, a grading level's goods, a
// goods theme's goods, the goods of a word of an item's page, the goods a user opened and those of
// theirs that sell below their former price, the mall tab's goods tiles (their sheets), favourite
// goods and their list, the goods' reviews (those of the data and those written on orders), and
// following stores and a user's followed stores.
class GoodsArea {
public:
    GoodsArea(StateContext& context, Catalogue& catalogue, Records& records, Items& items)
        : context_(context), catalogue_(catalogue), records_(records), items_(items) {}
    void install(StateRouter& router);

private:
    Reply goodsPage(Call& call);
    Reply baseInfo(Call& call);
    Reply editorialPage(Call& call);
    nlohmann::json describedBlocks(int64_t goodsId, const nlohmann::json& goods, const std::optional<int64_t>& item);
    nlohmann::json likeGoods(int64_t goodsId);
    // Puts into an editorial page's goods (pinfo) the users verified to own its item (articleid) and
    // the line counting them.
    void verifiedOwners(Call& call, nlohmann::json& pinfo);
    Reply goodsHome(Call& call);
    Reply gradingGoods(Call& call);
    Reply themeGoods(Call& call);
    Reply browsed(Call& call);
    Reply cheaper(Call& call);
    Reply wordGoods(Call& call);
    nlohmann::json goodsRow(int64_t goodsId);
    nlohmann::json goodsRows(const ListQuery& list, int64_t start, int64_t size);
    Reply mallTab(Call& call);
    Reply favourite(Call& call);
    Reply favourites(Call& call);
    Reply reviews(Call& call);
    Reply storeHome(Call& call);
    Reply followStore(Call& call);
    Reply followedStores(Call& call);
    nlohmann::json reviewPage(int64_t goodsId, int64_t start, int64_t size, int64_t* total);
    // Sets a store record's count of goods and whether the viewer follows it.
    void storeFigures(Call& call, int64_t storeId, nlohmann::json& store);

    StateContext& context_;
    Catalogue& catalogue_;
    Records& records_;
    Items& items_;
};

}  // namespace demo
