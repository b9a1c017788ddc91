#pragma once

#include <cstdint>

#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/ZoomNotice.h"
#include "Core/ZoomRankedItem.h"

namespace zarv {

// A page of a circle's posts ("comm/info.json") as the circle home's header reads it: the items
// ranked by how many hold them and how many items the circle has, the owners the circle verified
// and their number, and the pinned posts. The posts and their total are the pager's.
class CircleHomeReply : public RecordView {
public:
    using RecordView::RecordView;

    RecordList<ZoomRankedItem> ranked() const { return RecordList<ZoomRankedItem>(object("toxic")); }
    int64_t itemTotal() const { return integer("dwtotal"); }
    RecordList<User> owners() const { return RecordList<User>(object("users")); }
    int64_t ownerTotal() const { return integer("rztotal"); }
    RecordList<ZoomNotice> pinned() const { return RecordList<ZoomNotice>(object("top")); }
};

}  // namespace zarv
