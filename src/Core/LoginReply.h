#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// What a sign-in (phone, social, visitor) answers, or the Me page's fresh profile: the signed-in
// user, the session token and whether a Weibo account is bound.
class LoginReply : public RecordView {
public:
    using RecordView::RecordView;

    // Whether the reply says anything about a bound Weibo account, and what (a null says 0).
    bool mentionsSina() const { return value_.isDictionary() && value_.contains("hassina"); }
    int32_t hasSina() const { return int32("hassina"); }
    // The token as sent (nil when absent) and as a text.
    fnd::Value token() const { return object("token"); }
    std::string tokenText() const { return text("token"); }
    // The user: `user`, or the reply itself when it is a bare profile.
    User user() const {
        const fnd::Value user = object("user");
        return User(user.isNil() ? value_ : user);
    }
};

}  // namespace zarv
