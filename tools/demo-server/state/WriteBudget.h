#pragma once

#include <cstdint>

namespace demo {

class Call;

// What one user adds to the state a day: each record their act keeps (a post or video post, a post
// edited, a reply, a campaign entry or a reply to one, a private message, an address, an order, a
// review, an after-sales request, an item added, a picture's tags) counts one, and the bytes its
// request carried count against the day's bytes. A person posting, replying and chatting all day
// stays far within it; an account made to fill the state for others stops there, and the accounts an
// address or its block may make a day (SignInLimits) bound how many such accounts there are.
// "A day" is a day of the server's clock from the user's first counted act.
class WriteBudget {
public:
    static constexpr int64_t kRecordsPerDay = 500;
    static constexpr int64_t kBytesPerDay = int64_t{1} << 20;

    // Counts the call's record against its user's day; throws ApiError 400 ("今日发布内容已达上限，
    // 请明天再试") past it, nothing kept.
    static void spend(Call& call);
};

}  // namespace demo
