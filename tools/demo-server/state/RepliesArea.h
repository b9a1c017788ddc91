#pragma once

#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Replies: writing one (to a post, or to another reply), deleting one's own (or one on one's own
// post), a post's replies page by page in the order they were written, and "我的评论", the
// signed-in user's own replies, newest first, each with its post.
class RepliesArea {
public:
    explicit RepliesArea(Records& records) : records_(records) {}
    void install(StateRouter& router);

private:
    Reply add(Call& call);
    Reply remove(Call& call);
    Reply list(Call& call);
    Reply mine(Call& call);

    Records& records_;
};

}  // namespace demo
