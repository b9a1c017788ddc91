#pragma once

#include <cstdint>

#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/UserPage.h"
#include "Core/VerificationItem.h"

namespace zarv {

// What another user's page shows of the user above the lists, made from each first page of the
// user's page, which replaces it whole: the user (none before the first page), the numbers of fans
// and follows, and the page's own copy of the user's verified items. A follow the server took
// changes the user's follow state and the number of fans until the next first page.
struct UserPageHeader {
    User user;
    int64_t fans = 0;
    int64_t follows = 0;
    RecordList<VerificationItem> verifications{fnd::Value::array()};

    static UserPageHeader fromPage(const UserPage& page);
};

}  // namespace zarv
