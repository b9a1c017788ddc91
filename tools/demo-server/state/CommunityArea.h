#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

#include "ListPages.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// The community tab (晒物): every post, or those carrying a tag (the community search's tag buttons
// ask with one of the head's tags), in one of three orders (`type` 0 热门: the most liked, replied
// and favoured first; 1 最新: the newest first; 2 最Zarv: those that got the most people hooked on
// an item first), with the data's banners and entries and, at its head, the most used tags and the
// users with most fans (热门达人); the posts of the people the viewer
// follows (关注), newest first; and the whole list of those users. A post published a moment ago
// is first in 最新. The circle tab (`comm/home.json`): its directory (type 1: the circles, with the
// posts of every circle, newest first) and 中Zarv (type 2: the posts about the items the viewer is
// hooked on, newest first). A category's posts alone (`tab/home.json`), newest first. A circle's
// page (`comm/info.json`): its pinned posts, then its other posts, newest first; at its head the
// items talked about in it (those of the categories it is the circle of and those its posts name),
// the three most hooked of them with their share of the people hooked on any, and the users
// verified to own one of them.
class CommunityArea {
public:
    CommunityArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);

    // The posts about the items uid is hooked on (those linking such an item, or carrying a tag
    // that names one), for a query over posts p.
    static ListCondition postsAboutHookedItems(int64_t uid);

private:
    Reply community(Call& call);
    Reply categoryPosts(Call& call);
    Reply followed(Call& call);
    Reply experts(Call& call);
    Reply circleTab(Call& call);
    Reply circlePage(Call& call);
    // A page of a list of posts p as the community shows them, counted.
    nlohmann::json postPage(const ListQuery& list, int64_t start, int64_t size, int64_t* total);

    StateContext& context_;
    Records& records_;
};

}  // namespace demo
