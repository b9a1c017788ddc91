#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A tile of the home feed's category strip; it opens the category's post list.
class HomeCategoryCard : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    // The tile's label and the list's title.
    std::string name() const { return text("name"); }
    // The tile's picture address, as sent.
    fnd::Value pic() const { return object("pic"); }
};

}  // namespace zarv
