#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Posts: the home feed, a post's page (photo and video posts), "我的晒物", publishing (new and
// edited posts, video posts), deleting, likes and favourites with their lists.
//
// The feed is the data's feed with its posts taken from the state, newest first: the rows of
// other kinds (banners, goods, themes, campaigns) keep their places. A post's page of the data is
// its data file with what the state keeps (counts, likes, favourite, replies, the author) put
// in; a post published in a run gets a page built from what was sent.
class PostsArea {
public:
    PostsArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);

    // The body blocks of a post as the app sends it ("1_ZARVT_text_ZARVTC_2_ZARVT_mid...").
    nlohmann::json blocks(const std::string& body);
    // A feed page: rows [start, start + size) of the feed, and how many rows it has.
    nlohmann::json feedPage(int64_t start, int64_t size, int64_t* total);

private:
    Reply feed(Call& call);
    // Puts into a first feed page what the viewer missed since their last one, and marks this one.
    void missedSinceLastVisit(const Call& call, nlohmann::json& attachment);
    Reply detail(Call& call, const char* folder);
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

    // The page with what the state keeps put in: counts, the viewer's like and favourite, the
    // author and whether the viewer follows them, the likers and the first replies.
    nlohmann::json pageOf(int64_t tid, int64_t viewer, nlohmann::json page);
    nlohmann::json builtPage(int64_t tid, bool video);
    int64_t nextPostId();
    nlohmann::json community(int64_t tabid);
    Reply published(nlohmann::json attachment, const std::string& message) const;

    StateContext& context_;
    Records& records_;
    // The feed's rows of other kinds with their places (the seed's; read once, under the
    // database's lock).
    std::optional<nlohmann::json> feedRows_;
};

}  // namespace demo
