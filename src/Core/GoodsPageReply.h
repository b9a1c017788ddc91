#pragma once

#include <cstdint>
#include <string>

#include "Core/Goods.h"
#include "Core/RecordView.h"

namespace zarv {

// What a goods page asks for: the goods and the address it shares; the mall's page also gets the
// posts about it, related goods and the reviews with their total, the item's goods page the goods
// pushed beside it.
class GoodsPageReply : public RecordView {
public:
    using RecordView::RecordView;

    Goods goods() const { return Goods(object("pinfo")); }
    std::string share() const { return text("share"); }
    fnd::Value topics() const { return object("ptopic"); }
    fnd::Value relatedGoods() const { return object("pproduct"); }
    fnd::Value reviews() const { return object("appraises"); }
    int64_t reviewTotal() const { return integer("appraisetotal"); }
    RecordList<Goods> pushed() const { return RecordList<Goods>(object("push")); }
};

}  // namespace zarv
