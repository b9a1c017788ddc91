#pragma once

#include <cstdint>

#include "Core/Goods.h"
#include "Core/Item.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/Tag.h"
#include "Core/ZoomSummary.h"

namespace zarv {

// One of the item page's groups of a related word (an element of `othert` or `otherp`): the word,
// and the group's posts or goods with their total.
class ItemPageGroup : public RecordView {
public:
    using RecordView::RecordView;

    Tag word() const { return Tag(object("word")); }
    // The rows (none when absent), and the number the server has.
    RecordList<Post> postRows() const { return RecordList<Post>(object("thm")); }
    int32_t postTotal() const { return int32("totalt"); }
    RecordList<Goods> goodsRows() const { return RecordList<Goods>(object("phm")); }
    int32_t goodsTotal() const { return int32("totalp"); }
};

// What the item page asks for (its first page, and each further page of its posts or goods): the
// item, whether the user hooks it, its circle, the posts and goods with their totals, and the groups
// of related words.
class ItemPageReply : public RecordView {
public:
    using RecordView::RecordView;

    // 0 until answered, 1 not hooked, 2 hooked.
    int32_t flag() const { return int32("flag"); }
    Item item() const { return Item(object("am")); }
    ZoomSummary community() const { return ZoomSummary(object("community")); }
    fnd::Value postRows() const { return object("thm"); }
    int32_t postTotal() const { return int32("totalt"); }
    fnd::Value goodsRows() const { return object("phm"); }
    int32_t goodsTotal() const { return int32("totalp"); }
    RecordList<ItemPageGroup> postGroups() const { return RecordList<ItemPageGroup>(object("othert")); }
    RecordList<ItemPageGroup> goodsGroups() const { return RecordList<ItemPageGroup>(object("otherp")); }
};

}  // namespace zarv
