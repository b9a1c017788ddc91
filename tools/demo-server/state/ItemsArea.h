#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Items.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// The items people get hooked on, as the pages about them show them: an item's page (the item with
// its hooked and verified counts, its circle, the posts about it and the goods offering it, each
// paged), the recommended items, the rankings of all items and of a circle's, the item a goods
// item offers, the items a post links, and an item a user adds.
//
// Rules:
// - An item's hooked count is the data's figure and the state's hooks (Items::hookedCount); every
//   list shows that count, and the rankings order by it, the most hooked first, then by id.
// - The recommended items lead with those most posts are about, then the most hooked.
// - Lists answer the page asked (start, size): read to their end they hold each item once.
// - An item's page shows its related words (the data's) each as a group of the posts about it
//   carrying the word and a group of the word's goods; a word with none of either shows no group.
// - An item, goods item, post or circle the state does not hold is refused (404).
class ItemsArea {
public:
    ItemsArea(StateContext& context, Records& records, Catalogue& catalogue, Items& items)
        : context_(context), records_(records), catalogue_(catalogue), items_(items) {}
    void install(StateRouter& router);

private:
    Reply itemPage(Call& call);
    // The page's related-word groups (othert, otherp): for each of the item's words with any, the
    // first posts about the item carrying it and the first goods of it, with how many there are,
    // as the lists its more buttons open have them.
    void wordGroups(int64_t item, nlohmann::json& page);
    Reply recommended(Call& call);
    Reply ranking(Call& call, bool ofCircle);
    Reply itemOfGoods(Call& call);
    Reply itemsOfPost(Call& call);
    Reply addItem(Call& call);
    Reply circleCard(Call& call);

    // {id, name, head, attention (hooked count)} of an item, and with its verified count (rz).
    nlohmann::json card(int64_t itemId);
    // The ids of a page of the items i meeting a condition, in an order over i ending with i.id;
    // how many meet it in *total.
    std::vector<int64_t> itemIds(const std::string& condition, StateDatabase::Args args, const std::string& order, int64_t start,
                                 int64_t size, int64_t* total);

    StateContext& context_;
    Records& records_;
    Catalogue& catalogue_;
    Items& items_;
};

}  // namespace demo
