/*
 * Fills the post routes by passing their arguments unchanged to the static factories of the post
 * and video controllers. A post can be opened from its id alone or from a Post record the caller
 * already holds, with the same origin and bar options.
 */
#include "App/AppRoutes.h"

#include "Core/PostPageRoutes.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"

namespace zarv {

// A post, by id or record, and a video post.
void AppRoutes::fillPost(PostPageRoutes& routes) {
    routes.postPage = [](int64_t tid, uint64_t fromType, bool hidesBar) -> Routes::Page {
        return TieZiDetailViewController::forTopic(tid, fromType, hidesBar);
    };
    routes.postPageOf = [](const Post& post, uint64_t fromType, bool hidesBar) -> Routes::Page {
        return TieZiDetailViewController::forPost(post, fromType, hidesBar);
    };
    routes.videoPostPage = [](int64_t tid, const std::string& url, uint64_t fromType) -> Routes::Page {
        return VideoShowController::forVideoPost(tid, url, fromType);
    };
}

}  // namespace zarv
