#pragma once

#include <cstdint>
#include <string>

#include "Core/CommentedPost.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// One reply to a post: its text, time and author, and for an answer to a reply the answered
// reply's id, text and author. A local echo (shown before the list is loaded again) has no id.
class Reply : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string content() const { return text("c"); }
    // Milliseconds since 1970.
    int64_t createdAt() const { return integer("ct"); }
    User author() const { return User(object("user")); }
    // The answered reply: its id (1 or more), its text and its author.
    int64_t answeredId() const { return integer("pid"); }
    std::string answeredText() const { return text("tc"); }
    User answeredAuthor() const { return User(object("touser")); }
    // A comment on a post in a user's comment lists: the commented post.
    CommentedPost commentedPost() const { return CommentedPost(replyModel()); }

    // The echo of a reply the signed-in user (author) just sent; an answer to `answered` when that
    // is a reply.
    static Reply localEcho(const std::string& content, const User& author, int64_t createdAt, const Reply& answered) {
        Reply echo(fnd::Value::dict({{"c", content}, {"user", author.value()}, {"ct", createdAt}}));
        if (answered.value().isNil()) return echo;
        echo.put("pid", answered.id());
        echo.put("tc", answered.content());
        echo.put("touser", answered.author().value());
        return echo;
    }

    // A reply that answers a post rather than a reply (`type` 2), and the answered post's summary.
    bool answersPost() const { return integer("type") == 2; }
    Post answeredPost() const { return Post(replyModel()); }

private:
    // The commented or answered post, as the lists carry it.
    fnd::Value replyModel() const { return object("topicBeReplyModel"); }
};

}  // namespace zarv
