#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// A circle as circle grids, a post's `community` and the openers of the circle home carry it.
class ZoomSummary : public RecordView {
public:
    using RecordView::RecordView;

    // The circle id (sent to the server as `commid`).
    int64_t id() const { return integer("id"); }
    // The icon's address and the circle's name.
    std::string head() const { return text("head"); }
    std::string nick() const { return text("nick"); }
    // The name a feed post's `community` carries instead.
    std::string name() const { return text("name"); }
    // The number of members.
    int64_t member() const { return integer("member"); }
    // The users a tag's circle lists (their heads).
    RecordList<User> users() const { return RecordList<User>(object("users")); }
};

}  // namespace zarv
