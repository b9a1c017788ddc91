#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A theme of the theme list: the special topic it opens and its picture.
class ThemeSummary : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string head() const { return text("head"); }
};

}  // namespace zarv
