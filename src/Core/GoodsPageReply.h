#pragma once

#include <cstdint>
#include <string>

#include "Core/Goods.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/Review.h"

namespace zarv {

// What a goods page asks for: the goods and the address it shares; the mall's page also gets the
// posts about it, related goods and the reviews with their total, the item's goods page the goods
// pushed beside it.
class GoodsPageReply : public RecordView {
public:
    using RecordView::RecordView;

    Goods goods() const { return Goods(object("pinfo")); }
    std::string share() const { return text("share"); }
    RecordList<Post> topics() const { return RecordList<Post>(object("ptopic")); }
    RecordList<Goods> relatedGoods() const { return RecordList<Goods>(object("pproduct")); }
    RecordList<Review> reviews() const { return RecordList<Review>(object("appraises")); }
    int64_t reviewTotal() const { return integer("appraisetotal"); }
    RecordList<Goods> pushed() const { return RecordList<Goods>(object("push")); }
};

}  // namespace zarv
