#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HooksArea.h"
#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// People: following and unfollowing, a user's follows and fans, a user's page (their counts,
// posts, replies and hooked items, and whether the viewer follows them), the signed-in user's own
// page with their counts, editing one's profile, the records of chat peers, and the signed-in
// user's history of Zarv coins (newest first, with its balance, `coin`, the sum of the whole
// history), and the level page of a user (the data's ladder and rules, with the user's own points
// and level picture). Signing in is SignInArea's.
class PeopleArea {
public:
    PeopleArea(Records& records, HooksArea& hooks) : records_(records), hooks_(hooks) {}
    void install(StateRouter& router);

    // The coins a user earns by publishing a post (晒物), as the coin rules (user/coinRule.json)
    // promise them.
    static constexpr int64_t kPostCoins = 10;
    static constexpr const char* kPostCoinsReason = "发布晒物";
    // Puts coins the user earned at a time into their history (and so their balance).
    static void earnCoins(StateDatabase& db, int64_t uid, const std::string& why, int64_t amount, int64_t time);
    // The coins of a day's first sign-in (a day of the app's zone, Beijing time): a second sign-in
    // the same day earns none.
    static constexpr int64_t kDailySignInCoins = 2;
    static constexpr const char* kDailySignInReason = "每日登录";
    static void earnDailySignInCoins(StateDatabase& db, int64_t uid, int64_t now);

private:
    Reply follow(Call& call);
    Reply follows(Call& call);
    Reply fans(Call& call);
    Reply userPage(Call& call);
    Reply myPage(Call& call);
    Reply edit(Call& call);
    Reply chatPeers(Call& call);
    Reply coins(Call& call);
    Reply levelPage(Call& call);

    Records& records_;
    HooksArea& hooks_;
};

}  // namespace demo
