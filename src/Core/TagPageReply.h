#pragma once

#include <string>

#include "Core/RecordView.h"

namespace zarv {

// What the screening entry pages ask for: the tags to offer (as sent; an empty list when the reply
// holds none) and the picture of the weekly ranking's banner.
class TagPageReply : public RecordView {
public:
    using RecordView::RecordView;

    fnd::Value tags() const {
        fnd::Value tags = arrayForKey(value_, "tags");
        return tags.isArray() ? tags : fnd::Value::array();
    }
    std::string rankPicture() const { return text("rankpic"); }
};

}  // namespace zarv
