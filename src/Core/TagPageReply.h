#pragma once

#include <string>

#include "Core/RecordView.h"
#include "Core/Tag.h"

namespace zarv {

// What the screening entry pages ask for: the tags to offer (an empty list when the reply holds
// none) and the picture of the weekly ranking's banner.
class TagPageReply : public RecordView {
public:
    using RecordView::RecordView;

    RecordList<Tag> tags() const { return RecordList<Tag>(object("tags")); }
    std::string rankPicture() const { return text("rankpic"); }
};

}  // namespace zarv
