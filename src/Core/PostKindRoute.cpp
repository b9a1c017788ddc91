/*
 * Both overloads end in one choice between two post routes of env; the record form only unpacks a
 * post into the other's arguments.
 */
#include "Core/PostKindRoute.h"

#include "Core/Post.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"

namespace zarv {

std::shared_ptr<ui::ViewController> PostKindRoute::page(AppEnvironment& env, int64_t id, bool video,
                                                    const std::string& videoURL, uint64_t fromType) {
    if (video) return env.postRoutes().videoPostPage(id, videoURL, fromType);
    return env.postRoutes().postPage(id, fromType, false);
}

std::shared_ptr<ui::ViewController> PostKindRoute::page(AppEnvironment& env, const Post& post, uint64_t fromType) {
    // Only type 4 counts as video; for other types the address is passed but unused.
    return page(env, post.id(), post.isVideoPost(), post.videoURL(), fromType);
}

}  // namespace zarv
