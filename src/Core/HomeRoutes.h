#pragma once

#include <cstdint>
#include "Core/Route.h"
#include "Core/Routes.h"
#include "Core/PostListAttribute.h"

namespace zarv {

// The home pages (Home/): a special topic and a list of posts.
class HomeRoutes {
public:
    using Page = Routes::Page;

    // The special topic page of themeId.
    Route<Page(int64_t themeId)> topicSpecialPage{"HomeRoutes.topicSpecialPage"};
    // A list of posts: its kind, the id it lists by and the record it lists by.
    Route<Page(int64_t listEnum, int64_t attributeId, const PostListAttribute& attribute)>
        postListPage{"HomeRoutes.postListPage"};
};

}  // namespace zarv
