#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A tag of the item lists and the screening pages (an element of their `tags`), a keyword of a
// related-word group: the id a list of it is asked by, and the name shown.
class Tag : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
};

}  // namespace zarv
