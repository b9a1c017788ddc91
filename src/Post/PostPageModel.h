#pragma once

#include <cstdint>
#include <string>

#include "Core/Goods.h"
#include "Core/HookedItemEntry.h"
#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/PostDetail.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/ZoomSummary.h"

namespace zarv {

// What the post page shows of its post, made by one pure function from what the page has: the
// summary its opener handed (shown at once), or the reply of "topic/info.json".
//
// - Until the reply the post is loading. A page opened with a post id alone shows a title of
//   one space (its title row stands) and nothing else.
// - A summary's head picture is its first listed picture: a summary that lists none has no head
//   picture, one whose list is empty a blank one. Its one related item is its only hooked item.
// - In a reply, the body's first block is the head picture when it is a picture, and the body
//   goes on after it. The body and the hooked items are the page's own copies of the lists.
struct PostPageModel {
    int64_t topicNumbel = 0;
    std::string titleStr = " ";
    bool isLoadIng = true;
    bool hasHeadPicture = false;
    Picture headPicture;
    // The blocks under the head picture.
    RecordList<PostBlock> tieZiMessageArray;
    ZoomSummary community;
    // The related items, as hook entries.
    RecordList<HookedItemEntry> articleds;
    // The author; a repost's original writer; the user of the follow row and whether it shows.
    User masterDic;
    User original;
    User nuser;
    bool showCare = false;
    RecordList<Goods> productArray;
    RecordList<Post> otherTieZiArray;
    // What a share carries as the post's address (empty until the reply).
    std::string shareURL;

    static PostPageModel fromSummary(const Post& summary);
    static PostPageModel fromReply(const PostDetail& detail);
};

}  // namespace zarv
