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
    // The numbers of a user's fans and posts (follow lists). A count is a 64-bit number: the
    // profile pages and the follow lists read the same fans count (a follow list once read it as
    // a 32-bit number, which only differs past two thousand million).
    int64_t fansCount() const { return integer("fans"); }
    int32_t topicCount() const { return int32("topic"); }

    // The profile (the Me page's `uinfo`, the user page's `huinfo`, the profile editor).
    // The level badge's address as a text ("" for none or a badge of another kind).
    std::string levelPictureURL() const { return text("levelpic"); }
    // The kind of account, shown as sent ("微信登录" …).
    std::string loginKind() const { return text("type"); }
    std::string city() const { return text("city"); }
    // 2 a woman, 1 a man, 0 not said.
    int32_t gender() const { return int32("gender"); }
    std::string birthday() const { return text("birthday"); }
    // The counts of the profile's head: posts, replies, favourites, likes received, followed users,
    // and the Me page's orders.
    int64_t postCount() const { return integer("WritePostCount"); }
    int64_t replyCount() const { return integer("replyCount"); }
    int64_t favouriteCount() const { return integer("colCount"); }
    int64_t praiseCount() const { return integer("praiseCount"); }
    int64_t careCount() const { return integer("care"); }
    int32_t orderCount() const { return int32("ordernum"); }
    // Whether these fields were sent at all: the stores of the signed-in user's info and of a
    // chat peer leave out what was not sent.
    bool hasUid() const { return sent("uid"); }
    bool hasNick() const { return sent("nick"); }
    bool hasHead() const { return sent("head"); }
    bool hasGender() const { return sent("gender"); }
    bool hasBirthday() const { return sent("birthday"); }

    // A user record of these values (a local echo, the signed-in user's like).
    static User make(const fnd::Value& uid, const fnd::Value& nick, const fnd::Value& head) {
        return User(fnd::Value::dict({{"uid", uid}, {"nick", nick}, {"head", head}}));
    }
};

}  // namespace zarv
