#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// The news that an item was hooked or unhooked (the object of kAttentionArticleidNotification):
// the item and its state (1 hooked, 2 unhooked).
class HookChange : public RecordView {
public:
    using RecordView::RecordView;

    int64_t articleId() const { return integer("articleid"); }
    int32_t state() const { return int32("state"); }

    static HookChange make(int32_t state, int64_t articleId) {
        return HookChange(fnd::Value::dict({{"state", state}, {"articleid", articleId}}));
    }
};

}  // namespace zarv
