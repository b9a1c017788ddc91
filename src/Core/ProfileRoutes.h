#pragma once

#include <cstdint>
#include <string>
#include "Core/Route.h"
#include "Core/Routes.h"

namespace zarv {

// The people pages (Profile/): a user, the replies, lists of posts and of people, the first
// sign-in's profile editor.
class ProfileRoutes {
public:
    using Page = Routes::Page;

    // The user page of uid.
    Route<Page(int64_t uid)> userPage{"ProfileRoutes.userPage"};
    // The replies to the signed-in user.
    Route<Page()> repliesPage{"ProfileRoutes.repliesPage"};
    // The posts of a kind of list (a tag's, a user's) under title.
    Route<Page(const std::string& title, int64_t id, int32_t kind)> postsShowPage{"ProfileRoutes.postsShowPage"};
    // A list of people (fans, followed, experts) of uid.
    Route<Page(int64_t uid, int32_t listType)> peopleListPage{"ProfileRoutes.peopleListPage"};
    // The profile editor of a first sign-in.
    Route<Page()> firstLoginProfileEditor{"ProfileRoutes.firstLoginProfileEditor"};
};

}  // namespace zarv
