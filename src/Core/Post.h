#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"
#include "Core/RelatedItem.h"
#include "Core/User.h"
#include "Core/ZoomSummary.h"
#include "Core/Video.h"

namespace zarv {

// A post: the summary a list hands to the post page (`id`, `title`, `pics`, `community`, `zarv`
// and the display keys of its row), the full record of the post page, a linked post of a body
// block, a related post.
class Post : public RecordView {
public:
    using RecordView::RecordView;
    // `type` of a video post.
    static constexpr int32_t kVideoPostType = 4;

    int64_t id() const { return integer("id"); }
    std::string title() const { return text("title"); }
    // The opening text of a linked post.
    std::string content() const { return text("c"); }
    int32_t type() const { return int32("type"); }
    bool isVideoPost() const { return type() == kVideoPostType; }

    // The author.
    User author() const { return User(object("user")); }
    // The writer row's author record and the follow row's user; whether the follow row shows.
    User writer() const { return User(object("writer")); }
    User followUser() const { return User(object("nuser")); }
    bool showsFollow() const { return int32("showCare") == 1; }

    // The body.
    RecordList<PostBlock> blocks() const { return RecordList<PostBlock>(object("imageText")); }
    // A linked post's picture.
    Picture picture() const { return Picture(object("pic")); }
    // A video post's video (`url`, `pic`).
    Video video() const { return Video(object("video")); }
    std::string videoURL() const { return video().url(); }
    Picture videoCover() const { return video().cover(); }
    // The video post's description.
    std::string des() const { return text("des"); }

    // Non-zero while the post is in the signed-in user's favourites.
    int64_t collectState() const { return integer("iscoll"); }
    // The number of likes.
    int64_t praiseCount() const { return integer("praise"); }
    // The post's circle, its one related item (a summary's), the photo tags of its head picture.
    ZoomSummary community() const { return ZoomSummary(object("community")); }
    RelatedItem relatedItem() const { return RelatedItem(object("zarv")); }
    fnd::Value imageTags() const { return object("imagetags"); }

    // The post's category: its id and name.
    int64_t tabId() const { return integer("tabid"); }
    std::string tabName() const { return text("tabname"); }

    // Rows of post lists (circles, special topics, the home feed): the title and text as sent, the
    // pictures (a summary's first is its card's and head picture; the list is nil when none was
    // sent), when it was posted (milliseconds since 1970), its counts of replies, pictures and
    // views, a list's selection mark, the hot marks' icon addresses, a replied post's picture.
    RecordList<Picture> picList() const { return RecordList<Picture>(object("pics")); }
    int64_t replyCount() const { return integer("reply"); }
    int64_t createdAt() const { return integer("ct"); }
    int32_t picCount() const { return int32("picnum"); }
    int64_t viewCount() const { return integer("view"); }
    bool isSelected() const { return int32("isSelect") != 0; }
    fnd::Value hotIcons() const { return object("append"); }
    Picture firstPicture() const { return Picture(object("firstpic")); }
    bool hasVideo() const { return exists() && value_.contains("video"); }
};

}  // namespace zarv
