/*
 * Turns a post id and a video flag into a page through the shared route table; videoURL counts
 * only for a video.
 */
#include "Core/PostPageRoute.h"

#include "Core/Routes.h"

namespace zarv {

std::shared_ptr<ui::ViewController> PostPageRoute::pageFor(int64_t tid, bool isVideo, const std::string& videoURL,
                                                           uint64_t fromType) {
    if (isVideo) return Routes::ask(Routes::shared().videoPostPage, tid, videoURL, fromType);
    return Routes::ask(Routes::shared().postPage, tid, fromType, false);
}

}  // namespace zarv
