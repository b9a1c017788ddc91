#pragma once

#include <cstdint>

#include "Core/Post.h"

namespace zarv {

// A pinned post or a notice of a circle home (an element of its `top`): the post, and what its
// tag says.
class ZoomNotice : public Post {
public:
    using Post::Post;

    // 1 pinned ("置顶"), 2 a notice ("公告"); anything else has no tag of its own.
    int32_t identity() const { return int32("identity"); }
};

}  // namespace zarv
