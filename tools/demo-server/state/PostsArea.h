#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Items.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Posts: the home feed, a post's page (photo and video posts), "我的晒物", publishing (new and
// edited posts, video posts; a new one earns its author the coins the coin rules promise),
// deleting, likes and favourites with their lists.
//
// The feed is the data's feed with its posts taken from the state, newest first: the rows of
// other kinds (banners, goods, themes, campaigns) keep their places, and those naming goods, a goods
// theme or posts show them as the state has them. A post's page is built from
// its record: its body (the seed's, or what was sent when it was published; else its cover, title
// and summary), the posts its body links as the state has them, and what the state keeps (counts,
// likes, favourite, replies, the author); each open of it counts as a view.
//
// What a post's page offers besides is the post's own:
// - its items ("相关的N件Zarv"): those it names, each once: its photo tags' items first, then those
//   its author linked, those people got hooked on through it and those its other tags name; never
//   items it does not name (none of its category's besides);
// - its goods ("Zarv超值购"): the goods of those items; then its category's, until kRelatedGoods;
// - its related posts ("相关推荐"): other posts that share its tags (most shared first), then its
//   category's, newest first, each once and never itself, up to kRelatedPosts.
class PostsArea {
public:
    static constexpr size_t kRelatedGoods = 3;
    static constexpr size_t kRelatedPosts = 6;
    // The most missed posts a first feed page picks for its prompt (and home/miss.json lists).
    static constexpr int64_t kMissedPicked = 100;

    PostsArea(StateContext& context, Records& records, Catalogue& catalogue, Items& items)
        : context_(context), records_(records), catalogue_(catalogue), items_(items) {}
    void install(StateRouter& router);

    // The body blocks of a post as the app sends it ("1_ZARVT_text_ZARVTC_2_ZARVT_mid..."); the
    // media they name are in use by the call's post from now on (MediaUses).
    nlohmann::json blocks(Call& call, const std::string& body);
    // A feed page: rows [start, start + size) of the feed, and how many rows it has.
    nlohmann::json feedPage(int64_t start, int64_t size, int64_t* total);

private:
    // The feed's rows of other kinds that name records: a goods card (`product` by id), a goods
    // strip (`ptheme` naming a goods theme by `pt`'s id) and a posts strip (`ts`, post ids).
    static constexpr int64_t kGoodsRow = 3;
    static constexpr int64_t kGoodsStripRow = 4;
    static constexpr int64_t kPostsStripRow = 6;
    // The goods a strip shows of its theme (the more tile opens the rest).
    static constexpr size_t kStripGoods = 6;
    // A feed row as the state has what it names: a goods card is the goods' link with their former
    // price and, under it, the item they offer with the face of the newest post about it; a goods
    // strip is its theme's title and first goods on sale; a posts strip its posts' cards. A row
    // naming goods or a theme the state does not hold stays as the data gives it.
    nlohmann::json feedRow(nlohmann::json row);
    Reply feed(Call& call);
    // Puts into a first feed page what the viewer missed since their last one, and marks this one.
    void missedSinceLastVisit(const Call& call, nlohmann::json& attachment);
    // The posts the viewer's last first feed page counted as missed.
    Reply missed(Call& call);
    // The viewer's visit kept under key which + uid, else the data's visit.
    int64_t lastVisit(int64_t viewer, const char* which);
    Reply detail(Call& call, bool video);
    Reply myPosts(Call& call);
    Reply publish(Call& call);
    Reply publishVideo(Call& call);
    Reply remove(Call& call);
    Reply like(Call& call);
    Reply favourite(Call& call);
    // Sets (type 1) or clears (type 2) the viewer's mark on the post tid in table (likes or
    // favourites); true when it was set.
    bool setMark(Call& call, const char* table);
    Reply likedOrFavoured(Call& call);
    // The posts about an item (Items::postsAbout), newest first.
    Reply postsAboutItem(Call& call);
    // The posts about the items a goods item offers, newest first.
    Reply postsAboutGoods(Call& call);
    // The posts about an item carrying one of its words (a tag), newest first: {totalt, thm}.
    Reply postsAboutItemWithWord(Call& call);

    // The page with what the state keeps put in: counts, the viewer's like and favourite, the
    // author and whether the viewer follows them, the likers and the first replies.
    nlohmann::json pageOf(int64_t tid, int64_t viewer, nlohmann::json page);
    std::vector<int64_t> relatedItems(int64_t tid);
    nlohmann::json relatedGoods(const std::vector<int64_t>& items, int64_t category);
    nlohmann::json relatedPosts(int64_t tid, int64_t category);
    nlohmann::json builtPage(int64_t tid, bool video);
    int64_t nextPostId();
    // The category the app chose for a post (`tabids`, a category of tab/list.json), 0 for none.
    static int64_t categoryOf(const Call& call);
    // The items the app linked to a post (`articleid`, ids with commas), those the state knows.
    std::vector<int64_t> linkedItems(const Call& call);
    void linkItems(int64_t tid, const std::vector<int64_t>& items);
    // The circle of the category, as a post card names it ({id 0} for none).
    nlohmann::json circleOf(int64_t category);
    Reply published(nlohmann::json attachment, const std::string& message) const;

    StateContext& context_;
    Records& records_;
    Catalogue& catalogue_;
    Items& items_;
    // The feed's rows of other kinds with their places (the seed's; read once, under the
    // database's lock).
    std::optional<nlohmann::json> feedRows_;
};

}  // namespace demo
