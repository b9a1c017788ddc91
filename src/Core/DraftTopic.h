#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A backup copy's own row (DraftTopicTable, in DraftRecord's row) as the drafts list and the
// composer read it.
class DraftTopic : public RecordView {
public:
    using RecordView::RecordView;

    // The composer's kind of post.
    int64_t topicType() const { return integer("topicType"); }
    // The chosen category: its id and name.
    int64_t tabId() const { return integer("tabid"); }
    std::string tabName() const { return text("tabname"); }
    std::string title() const { return text("titleStr"); }
};

}  // namespace zarv
