#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A user record as posts, replies and likes carry it: the author of a post or a reply, the writer
// and the user to follow under a post, a liker.
class User : public RecordView {
public:
    using RecordView::RecordView;

    int64_t uid() const { return integer("uid"); }
    std::string nick() const { return text("nick"); }
    // The avatar's address ("" for none).
    std::string head() const { return text("head"); }
    // The level badge's picture record (nil when there is none).
    fnd::Value levelPicture() const { return object("levelpic"); }
    // The introduction (writer rows), as sent.
    fnd::Value des() const { return object("des"); }
    // The writer's title shown after the name.
    std::string append() const { return text("append"); }
    // 1 when the signed-in user follows this user; a follow or unfollow writes through to the
    // record every holder shares.
    int32_t isCare() const { return int32("isCare"); }
    void setCare(bool on) const { put("isCare", int64_t{on ? 1 : 0}); }
    // The numbers of a user's fans and posts (follow lists).
    int32_t fansCount() const { return int32("fans"); }
    int32_t topicCount() const { return int32("topic"); }

    // A user record of these values (a local echo, the signed-in user's like).
    static User make(const fnd::Value& uid, const fnd::Value& nick, const fnd::Value& head) {
        return User(fnd::Value::dict({{"uid", uid}, {"nick", nick}, {"head", head}}));
    }

    // The avatar's address as sent (a text, or whatever else the server put there).
    fnd::Value headValue() const { return object("head"); }
};

}  // namespace zarv
