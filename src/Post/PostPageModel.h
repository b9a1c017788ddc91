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

// What a post page shows of its post, made by one pure function from what the page has: the
// summary its opener handed (shown at once), the reply of "topic/info.json" (the post detail
// page) or that of "topic/vInfo.json" (the video post page).
//
// - Until the reply the post is loading. A page opened with a post id alone shows a title of
//   one space (its title row stands) and nothing else.
// - A summary's head picture is its first listed picture: a summary that lists none has no head
//   picture, one whose list is empty a blank one. Its one related item is its only hooked item.
// - In a reply, the body's first block is the head picture when it is a picture, and the body
//   goes on after it. The body and the hooked items are the page's own copies of the lists.
// - A video post's reply has no head picture and no circle: its title is its description, its
//   body every block (each shown as a web link), and its reply count is read as a 32-bit number.
//   Its own video address counts only when it is a web address.
struct PostPageModel {
    int64_t topicNumbel = 0;
    // The post as the reply sent it (none before the reply).
    Post post;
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
    User author;
    User original;
    User nuser;
    bool showCare = false;
    RecordList<Goods> productArray;
    RecordList<Post> otherTieZiArray;
    // What a share carries as the post's address (empty until the reply).
    std::string shareURL;
    // The replies the server holds.
    int64_t replyTotal = 0;
    // The video's address the post sent (empty for none the player may take).
    std::string videoURL;

    static PostPageModel fromSummary(const Post& summary);
    static PostPageModel fromReply(const PostDetail& detail);
    static PostPageModel fromVideoReply(const PostDetail& detail);

private:
    static PostPageModel fromPost(const PostDetail& detail);
};

}  // namespace zarv
