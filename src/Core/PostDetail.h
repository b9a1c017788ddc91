#pragma once

#include <cstdint>
#include <string>

#include "Core/Goods.h"
#include "Core/HookedItemEntry.h"
#include "Core/Post.h"
#include "Core/PraiseInfo.h"
#include "Core/RecordView.h"
#include "Core/Reply.h"

namespace zarv {

// What "topic/info.json" answers for one post: the post, its likes, the first replies and the
// reply count, the related items, goods and posts, and the address of its share page.
class PostDetail : public RecordView {
public:
    using RecordView::RecordView;

    Post post() const { return Post(object("topic")); }
    std::string shareURL() const { return text("share"); }
    PraiseInfo praise() const { return PraiseInfo(object("praise")); }
    RecordList<Reply> replies() const { return RecordList<Reply>(object("reply")); }
    int64_t replyTotal() const { return integer("replytotal"); }
    // The related items (as hook entries), the goods the post links and the related posts.
    RecordList<HookedItemEntry> relatedItems() const { return RecordList<HookedItemEntry>(object("articleds")); }
    RecordList<Goods> goods() const { return RecordList<Goods>(object("product")); }
    RecordList<Post> relatedPosts() const { return RecordList<Post>(object("ptopic")); }
};

}  // namespace zarv
