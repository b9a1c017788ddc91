#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// One card of a card-list message (the first is shown large, the others as rows under it): a tap
// opens `info` the way the banner router opens an item of kind `type`.
class ChatCard : public RecordView {
public:
    using RecordView::RecordView;

    std::string pic() const { return text("pic"); }
    std::string title() const { return text("title"); }
    int32_t type() const { return int32("type"); }
    fnd::Value info() const { return object("info"); }
};

}  // namespace zarv
