#pragma once

#include <cstdint>
#include <filesystem>

namespace demo {

class StateDatabase;

// Fills a new state database from the data folder's seed/ (one JSON file per table: users,
// posts, replies, likes, ..., orders, messages) in one transaction. The seed is written as of its
// `dataTime` (seed/meta.json); its times are moved by now - dataTime, so the demo's posts, replies
// and orders keep their ages relative to the run that seeds them. The seed's own account (its
// `account`: the user with a cart, orders, posts, follows, ...) is given to `account` when that is
// another user (0: kept).
class Seeder {
public:
    static bool hasSeed(const std::filesystem::path& dataDir);
    // The data's instant (milliseconds since 1970), or 0 without a seed.
    static int64_t dataTime(const std::filesystem::path& dataDir);
    // Throws std::runtime_error when a seed file does not read.
    static void seed(StateDatabase& db, const std::filesystem::path& dataDir, int64_t nowMs, int64_t account = 0);
    // The vendor identities of the seed's social account (its `socialIds`: wechat, qq and weibo),
    // each signing in that account; on the caller's hold of the database.
    static void seedSocialAccounts(StateDatabase& db, const std::filesystem::path& dataDir);
};

}  // namespace demo
