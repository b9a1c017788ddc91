#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// One entry of a show-off campaign: a row of the campaign home (and the user's own entry `me`)
// and the entry page's `info`.
class ActJoinSummary : public RecordView {
public:
    using RecordView::RecordView;

    // The entry id (the join id of the entry's calls).
    int64_t id() const { return integer("id"); }
    // The entry's text; "" unless a text was sent.
    std::string content() const {
        const fnd::Value c = object("c");
        return c.isString() ? c.stringValue() : std::string();
    }
    bool hasContent() const { return object("c").isString(); }
    // The photo's address of a photo campaign's entry, as sent.
    fnd::Value pic() const { return object("pic"); }
    // A video campaign's entry: the video's address and its cover picture (`img`).
    fnd::Value videoURL() const { return Video(object("video")).url(); }
    Picture videoCover() const { return Video(object("video")).cover(); }
    User user() const { return User(object("user")); }
    // The numbers of replies and likes.
    int64_t reply() const { return integer("reply"); }
    int64_t praise() const { return integer("praise"); }

private:
    struct Video : RecordView {
        using RecordView::RecordView;
        fnd::Value url() const { return object("url"); }
        Picture cover() const { return Picture(object("pic")); }
    };
};

}  // namespace zarv
