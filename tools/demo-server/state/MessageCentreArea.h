#pragma once

#include <cstdint>
#include <string>

#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// The message centre: what the signed-in user received and has not seen yet, counted for the
// centre's rows and the badge (`msg/home.json`: likes and replies received since they last opened
// their lists, notices since they last opened the centre, private messages waiting, others' posts
// about the items they are hooked on since they last opened 中Zarv), with the data's notices; and the
// lists of the likes and the replies they received, whose first page marks them seen.
//
// What a user has seen is a time per kind ("likes", "replies", "notices", "hooked"): that of their
// last look, else the seed's for them (a user's `seen`), else the instant the state was seeded.
class MessageCentreArea {
public:
    MessageCentreArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);

    // The likes of the user's posts by others, newest first (their ids are the likes' rowids).
    static ListQuery likesReceived(int64_t uid);
    // The replies to the user's posts and to the user's replies, by others, newest first.
    static ListQuery repliesReceived(int64_t uid);

    int64_t seenAt(int64_t uid, const std::string& kind);
    void markSeen(int64_t uid, const std::string& kind, int64_t time);

private:
    Reply home(Call& call);
    Reply likes(Call& call);
    Reply replies(Call& call);
    Reply communitySeen(Call& call);
    // How many rows of the list came after the time the user saw that kind.
    int64_t unseen(const ListQuery& list, const char* timeColumn, int64_t uid, const std::string& kind);

    StateContext& context_;
    Records& records_;
};

}  // namespace demo
