#pragma once

#include <cstdint>

#include "Budget.h"

namespace demo {

class Call;

// What one user adds to the state a day: each record their act keeps (a post or video post, a post
// edited, a reply, a campaign entry or a reply to one, a private message, an address, an order, a
// review, an after-sales request, an item added, a picture's tags) counts one, and the bytes its
// request carried count against the day's bytes. A person posting, replying and chatting all day
// stays far within it; an account made to fill the state for others stops there.
// The accounts made from one block of addresses (AccountStanding) add kRecordsOfBlock and
// kBytesOfBlock together: however many accounts a block holds, it adds what a few people do.
// The state as a whole is divided as the ledger divides memory: new accounts (AccountStanding) add
// to it while it holds less than half of its most; past that, the new accounts of a block that
// added less than its fair share of the day's writes (the day's bytes of every block writing today,
// divided among them) still do, until it holds three quarters; the last quarter is the established
// accounts' reserve, which new accounts from any number of blocks cannot take.
// "A day" is a day of the server's clock from the first counted act (of the user, of the block).
class WriteBudget {
public:
    static constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
    static constexpr const char* kUserDay = "今日发布内容已达上限，请明天再试";
    static constexpr const char* kBlockDay = "当前网络今日发布内容已达上限，请明天再试";
    // Records and bytes a day, of a user and of the accounts of a block (counted in a tally each:
    // write_budget, block_writes).
    static constexpr Budget kRecordsOfUser{.client = BudgetClient::User, .window = kDayMs, .limit = 500, .refusal = kUserDay};
    static constexpr Budget kBytesOfUser{.client = BudgetClient::User, .window = kDayMs, .limit = int64_t{1} << 20, .refusal = kUserDay};
    static constexpr Budget kRecordsOfBlock{.client = BudgetClient::Block, .window = kDayMs, .limit = 4 * kRecordsOfUser.limit,
                                            .refusal = kBlockDay};
    static constexpr Budget kBytesOfBlock{.client = BudgetClient::Block, .window = kDayMs, .limit = 4 * kBytesOfUser.limit,
                                          .refusal = kBlockDay};

    // Counts the call's record against its user's day and its block's; throws ApiError 400 (the
    // rows' refusals) past them, and 507 ("服务器存储空间不足,请稍后再试") for a new account past its part
    // of the state, nothing kept.
    static void spend(Call& call);
};

}  // namespace demo
