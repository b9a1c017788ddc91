#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A show-off campaign: the `act` of the campaign home's reply, of a home feed row and of a
// campaign block, handed whole to the campaign home.
class ActSummary : public RecordView {
public:
    using RecordView::RecordView;
    // `type` of a video campaign; any other is a photo campaign.
    static constexpr int32_t kVideoType = 1;

    int64_t id() const { return integer("id"); }
    // The title (the entry composer's title).
    std::string title() const { return text("title"); }
    // The campaign picture's address, as sent.
    fnd::Value head() const { return object("head"); }
    // The description under the picture, as sent.
    fnd::Value des() const { return object("des"); }
    int32_t type() const { return int32("type"); }
    bool isVideo() const { return type() == kVideoType; }
};

}  // namespace zarv
