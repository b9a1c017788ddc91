#pragma once

#include <cstdint>
#include <string>
#include "Core/Post.h"
#include "Core/Route.h"
#include "Core/Routes.h"

namespace zarv {

// The post pages (Post/): a post and a video post.
class PostPageRoutes {
public:
    using Page = Routes::Page;

    // The post page of tid, or of a post record (which carries its id), opened from the page-source
    // code fromType; hidesBar: the tab bar hides under it.
    Route<Page(int64_t tid, uint64_t fromType, bool hidesBar)> postPage{"PostPageRoutes.postPage"};
    Route<Page(const Post& post, uint64_t fromType, bool hidesBar)> postPageOf{"PostPageRoutes.postPageOf"};
    // The video post page of tid, playing url when the opener has it ("" to let the page load it).
    Route<Page(int64_t tid, const std::string& url, uint64_t fromType)> videoPostPage{"PostPageRoutes.videoPostPage"};
};

}  // namespace zarv
