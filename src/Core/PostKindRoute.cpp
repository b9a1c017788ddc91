#include "Core/PostKindRoute.h"

#include "Core/Post.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"

namespace zarv {

std::shared_ptr<ui::ViewController> PostKindRoute::page(int64_t id, bool video, const std::string& videoURL, uint64_t fromType) {
    if (video) return AppEnvironment::current().postRoutes().videoPostPage(id, videoURL, fromType);
    return AppEnvironment::current().postRoutes().postPage(id, fromType, false);
}

std::shared_ptr<ui::ViewController> PostKindRoute::page(const Post& post, uint64_t fromType) {
    return page(post.id(), post.isVideoPost(), post.videoURL(), fromType);
}

}  // namespace zarv
