#pragma once

#include <cstdint>

#include "Core/RecordView.h"
#include "Core/RelatedItem.h"

namespace zarv {

// What hooking an item answers: how many items the user has hooked, the share of users the user
// outdoes (percent) and some of the hooked items.
class HookReply : public RecordView {
public:
    using RecordView::RecordView;

    int32_t count() const { return int32("c"); }
    int32_t forte() const { return int32("forte"); }
    RecordList<RelatedItem> articles() const { return RecordList<RelatedItem>(object("articles")); }
};

}  // namespace zarv
