#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A button at the right of the community tab's sort bar: it opens the list of all themes or one
// theme.
class TableChoseEntry : public RecordView {
public:
    using RecordView::RecordView;

    // 1 all themes, 2 one theme.
    int32_t type() const { return int32("type"); }
    // The button's title.
    std::string name() const { return text("name"); }
    // The theme's id.
    int64_t c() const { return integer("c"); }
};

}  // namespace zarv
