#pragma once

#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A group of a video special topic (a row of its page's list): the text that opens it.
class VideoSpecialGroup : public RecordView {
public:
    using RecordView::RecordView;

    // The opening text, and whether one was sent as a text (a group without one shows none).
    std::string content() const { return text("c"); }
    bool hasContent() const { return object("c").isString(); }
};

}  // namespace zarv
