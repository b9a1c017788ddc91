/*
 * Turns one reply into a fresh model, so nothing of an earlier reply survives in it.
 */
#include "Mall/GoodsPageModel.h"

namespace zarv {

GoodsPageModel GoodsPageModel::fromReply(const GoodsPageReply& reply) {
    GoodsPageModel model;
    const Goods goods = reply.goods();
    // Without a goods the model keeps its default empty dictionary record.
    if (goods.exists()) model.goods = goods;
    model.pictures = goods.images();
    model.details = goods.blocks();
    model.posts = reply.topics();
    model.hotGoods = reply.relatedGoods();
    model.reviews = reply.reviews();
    model.reviewTotal = reply.reviewTotal();
    model.canBuy = goods.online();
    model.hooked = goods.isAttention();
    model.itemId = goods.articleId();
    model.shareURL = reply.share();
    model.shareTitle = goods.title();
    return model;
}

std::vector<std::string> GoodsPageModel::carouselPictures() const {
    std::vector<std::string> out;
    // Pictures without a text address are skipped, so the result can be empty although
    // carouselPlaceholder() is false.
    for (const Picture picture : pictures)
        if (picture.hasImgText()) out.push_back(picture.img());
    return out;
}

}  // namespace zarv
