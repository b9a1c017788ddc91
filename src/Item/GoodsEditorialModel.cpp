/*
 * Copies one goods page reply into the values the page shows, and counts the rows its
 * recommendations take.
 */
#include "Item/GoodsEditorialModel.h"

namespace zarv {

GoodsEditorialModel GoodsEditorialModel::fromReply(const GoodsPageReply& reply) {
    GoodsEditorialModel model;
    model.goods = reply.goods();
    model.body = model.goods.blocks();
    model.recommended = reply.pushed();
    model.collected = model.goods.isCollected();
    model.shareURL = reply.share();
    model.shareTitle = model.goods.title();
    return model;
}

int64_t GoodsEditorialModel::recommendedRows() const {
    const auto n = static_cast<int64_t>(recommended.size());
    // An odd count rounds up: 5 goods give 3 rows and the heading, 4 in all.
    return n == 0 ? 0 : (n + 1) / 2 + 1;
}

}  // namespace zarv
