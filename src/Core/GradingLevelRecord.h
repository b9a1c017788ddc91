#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A grading level of a home category, handed whole to the grading goods list.
class GradingLevelRecord : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    // The level's picture address, as sent.
    fnd::Value head() const { return object("head"); }
};

}  // namespace zarv
