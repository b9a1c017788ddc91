#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"
#include "Core/Video.h"

namespace zarv {

// The post a comment answers, as a user's comments carry it (`topicBeReplyModel` of a reply in
// the "my replies" and user page lists): its id, kind, title, first picture and video.
class CommentedPost : public RecordView {
public:
    using RecordView::RecordView;
    // `type` of a video post.
    static constexpr int32_t kVideoPostType = 4;

    int64_t tid() const { return integer("tid"); }
    int32_t type() const { return int32("type"); }
    bool isVideoPost() const { return type() == kVideoPostType; }
    std::string title() const { return text("title"); }
    // The address of the post's first picture.
    std::string firstPicture() const { return Picture(object("firstpic")).img(); }
    std::string videoURL() const { return Video(object("video")).url(); }
};

}  // namespace zarv
