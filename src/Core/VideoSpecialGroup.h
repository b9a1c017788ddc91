#pragma once

#include <string>

#include "Core/Post.h"
#include "Core/RecordView.h"

namespace zarv {

// A group of a video special topic (a row of its page's list): the text that opens it and its posts.
class VideoSpecialGroup : public RecordView {
public:
    using RecordView::RecordView;

    // The opening text, and whether one was sent as a text (a group without one shows none).
    std::string content() const { return text("c"); }
    bool hasContent() const { return object("c").isString(); }
    // The group's posts, shown as cards two to a row.
    RecordList<Post> posts() const { return RecordList<Post>(object("t")); }
};

}  // namespace zarv
