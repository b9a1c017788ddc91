#pragma once

#include <cstdint>

#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// The likes of a post as its page shows them: whether the signed-in user liked it and the likers,
// newest first.
class PraiseInfo : public RecordView {
public:
    using RecordView::RecordView;

    bool isPraised() const { return int32("ispraise") != 0; }
    RecordList<User> users() const { return RecordList<User>(object("users")); }

    // The likes after the signed-in user (me) liked or unliked the post: me added in front, or my
    // first entry taken out; `ct` carried along.
    PraiseInfo afterLike(bool liked, const User& me) const {
        fnd::Value list = fnd::Value::array();
        const fnd::Value old = users().value();
        for (size_t i = 0; old.isArray() && i < old.size(); ++i) list.append(old.at(i));
        if (liked) {
            list.insert(0, me.value());
        } else {
            for (size_t i = 0; i < list.size(); ++i)
                if (User(list.at(i)).uid() == me.uid()) {
                    list.removeAt(i);
                    break;
                }
        }
        return PraiseInfo(
            fnd::Value::dict({{"ct", integer("ct")}, {"ispraise", int64_t{liked ? 1 : 0}}, {"users", list}}));
    }
};

}  // namespace zarv
