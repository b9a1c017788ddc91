#pragma once

#include <cstdint>

#include "Core/PostBlock.h"
#include "Core/RecordView.h"

namespace zarv {

// One notice of the message centre: its time, its body (post body blocks: the first block's `c`
// is the text, each further block's `pic` a picture) and what a tap opens, the way a banner of
// kind `type` opens `item` (web pages with `share`).
class NoticeEntry : public RecordView {
public:
    using RecordView::RecordView;

    // Milliseconds since 1970.
    int64_t ct() const { return integer("ct"); }
    // The body's blocks.
    RecordList<PostBlock> imageText() const { return RecordList<PostBlock>(object("imageText")); }
    int32_t type() const { return int32("type"); }
    fnd::Value item() const { return object("item"); }
    fnd::Value share() const { return object("share"); }
};

}  // namespace zarv
