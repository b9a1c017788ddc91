#pragma once

#include <cstdint>
#include <string>

#include "Core/Goods.h"
#include "Core/RecordView.h"

namespace zarv {

// One row of the mall tab (an element of its `datas`): a large picture that opens a page, over a
// strip of goods.
class MallShowcase : public RecordView {
public:
    using RecordView::RecordView;

    // The picture's address as sent.
    std::string pic() const { return text("pic"); }
    // What the picture opens, by `f`: 1 a post, 2 a special topic, 3 a video post; the page's id.
    int32_t kindNumber() const { return int32("f"); }
    int64_t itemId() const { return integer("itemid"); }
    // The goods of the strip.
    RecordList<Goods> ps() const { return RecordList<Goods>(object("ps")); }
};

}  // namespace zarv
