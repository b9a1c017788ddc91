#pragma once

#include <cstdint>

#include "Core/HookedItemsPage.h"
#include "Core/User.h"

namespace zarv {

// Another user's page as the server answers it: the profile, the first page of hooked items, the
// first pages of the user's posts and comments with their totals, and the verification items.
class UserPage : public HookedItemsPage {
public:
    using HookedItemsPage::HookedItemsPage;
    // The keys of the two lists and their totals (the later pages come in the same keys).
    static constexpr const char* kPostsKey = "hisTopic";
    static constexpr const char* kPostTotalKey = "totalW";
    static constexpr const char* kRepliesKey = "hisReply";
    static constexpr const char* kReplyTotalKey = "totalR";

    User info() const { return User(object("huinfo")); }
    // The lists as sent (nil when absent).
    fnd::Value posts() const { return object(kPostsKey); }
    int32_t postTotal() const { return int32(kPostTotalKey); }
    fnd::Value replies() const { return object(kRepliesKey); }
    int32_t replyTotal() const { return int32(kReplyTotalKey); }
    fnd::Value verifications() const { return object("hrzs"); }
};

}  // namespace zarv
