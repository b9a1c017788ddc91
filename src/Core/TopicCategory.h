#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A category of posts and items: the composer's category list, the Me page's category strip and
// the interest picker.
class TopicCategory : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    // The one line the category grid shows under the name.
    std::string des() const { return text("des"); }
};

}  // namespace zarv
