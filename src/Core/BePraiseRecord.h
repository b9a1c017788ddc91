#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// One like of the signed-in user's posts (an element of `bePra`): who liked, when, which post.
class BePraiseRecord : public RecordView {
public:
    using RecordView::RecordView;

    // The liked post (`beReplyModel`).
    class Topic : public RecordView {
    public:
        using RecordView::RecordView;

        int64_t tid() const { return integer("tid"); }
        int32_t type() const { return int32("type"); }
        bool isVideoPost() const { return type() == Post::kVideoPostType; }
        std::string title() const { return text("title"); }
        Picture firstpic() const { return Picture(object("firstpic")); }
        std::string videoURL() const { return stringValueForKey(object("video"), "url"); }
    };

    // The user who liked: the first of `users`.
    User liker() const { return User(safeObjectAtIndex(object("users"), 0)); }
    // Milliseconds since 1970.
    int64_t ct() const { return integer("ct"); }
    Topic topic() const { return Topic(object("beReplyModel")); }
};

}  // namespace zarv
