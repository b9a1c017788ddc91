#pragma once

#include <cstdint>
#include <string>

#include "Core/Goods.h"
#include "Core/GoodsPageReply.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"

namespace zarv {

// What the goods editorial page shows of its goods, made by one pure function from a reply of the
// goods: each reply (the cached copy, then the server's) replaces it whole, whatever it holds.
// Before the first reply, and after one without the goods, there is no goods record and every
// list is empty.
//
// - The verified users' row shows only when the goods sends its users.
// - The recommendations are a heading row and then two goods a row; none shows no rows at all.
// - The favourite state is the reply's until the user changes it.
struct GoodsEditorialModel {
    Goods goods;
    RecordList<PostBlock> body;
    RecordList<Goods> recommended;
    bool collected = false;
    // What a share carries: the address and the title.
    std::string shareURL;
    std::string shareTitle;

    static GoodsEditorialModel fromReply(const GoodsPageReply& reply);

    int64_t usersRows() const { return goods.hasVerifiedUsers() ? 1 : 0; }
    int64_t recommendedRows() const;
};

}  // namespace zarv
