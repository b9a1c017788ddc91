#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "ListPages.h"
#include "StateDatabase.h"

namespace demo {

// The items people get hooked on (中Zarv), each with the goods that offers it when the mall has
// one, as every list of items shows them.
class Items {
public:
    Items(StateDatabase& db, Catalogue& catalogue) : db_(db), catalogue_(catalogue) {}

    // {id, name, head}; nothing for an unknown item.
    std::optional<nlohmann::json> brief(int64_t itemId);
    // The link to the goods that offer the item (Catalogue::goodsLink); null when none does.
    nlohmann::json goods(int64_t itemId);
    // The mall goods that offer the item, when there is one on sale.
    std::optional<int64_t> goodsId(int64_t itemId);
    // The item goods offer: the item whose goods they are, else the first item one of their tags
    // names; nothing when neither.
    std::optional<int64_t> ofGoods(int64_t goodsId);
    // An entry of a list of items: {a: brief, p: goods, tid (the post it came with, 0 for
    // none), isattention (whether the viewer has it hooked)}; nothing for an unknown item.
    std::optional<nlohmann::json> entry(int64_t itemId, int64_t tid, int64_t viewer);
    bool isHooked(int64_t uid, int64_t itemId);
    // How many users are hooked on the item: the data's figure for before its instant and the
    // state's hooks.
    int64_t hookedCount(int64_t itemId);
    // How many users are verified to own the item.
    int64_t verifiedCount(int64_t itemId);
    // The circle of the item's category, when it has one.
    std::optional<int64_t> circle(int64_t itemId);
    // The condition on a post p of being about the item, for a query's WHERE: the post names it by
    // a tag or its author linked it, or someone got hooked on it through the post.
    static std::string postsAbout(int64_t itemId, StateDatabase::Args& args);
    // The same for the items the goods offers.
    static std::string postsAboutGoods(int64_t goodsId, StateDatabase::Args& args);
    // postsAbout() for the items an SQL expression names ("i.id", or a query of item ids).
    static std::string postsAbout(const std::string& items);
    // The ids of the posts about the items an SQL expression names, as a query (an id may come
    // more than once).
    static std::string postIdsAbout(const std::string& items);
    // The hooked count (hookedCount) of the item i of a query over items i, as an SQL expression.
    static const char* const kHookedCount;
    // The goods on sale offering the item: the item's own goods, then the goods carrying a tag
    // that names it and are no other item's own; by id after the item's own.
    std::vector<int64_t> goodsOffering(int64_t itemId);
    // The item's related words, as the data gives them: tags, each {id, name}, in its order (those
    // the state holds).
    std::vector<nlohmann::json> words(int64_t itemId);
    // The goods on sale of a word: those carrying its tag or a tag under it, by id.
    static ListQuery goodsOfWord(int64_t word);

private:
    StateDatabase& db_;
    Catalogue& catalogue_;
};

}  // namespace demo
