#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// One recording tip of "topic/videoTip.json": the text shown and how many whole seconds it stays.
class VideoTip : public RecordView {
public:
    using RecordView::RecordView;

    std::string content() const { return text("c"); }
    int64_t seconds() const { return integer("time"); }
};

}  // namespace zarv
