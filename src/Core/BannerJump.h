#pragma once

#include <cstdint>

#include "Core/RecordView.h"
#include "Core/SharePayload.h"

namespace zarv {

// Where a banner, the splash screen or a deep link leads: the kind of page, the record it opens
// and what it shares (each handed to the banner router).
class BannerJump : public RecordView {
public:
    using RecordView::RecordView;

    int32_t type() const { return int32("type"); }
    // As sent (nil when absent).
    fnd::Value item() const { return object("item"); }
    fnd::Value share() const { return object("share"); }
};

}  // namespace zarv
