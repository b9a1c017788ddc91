#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"
#include "Core/Sku.h"
#include "Core/Store.h"
#include "Core/User.h"

namespace zarv {

// A goods record: the goods page's `pinfo`, a goods card or tile of the mall and the record the
// goods router and the buy sheets read.
class Goods : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    // How the goods router opens it (1: the single-goods sheet, 3: the store's SKU sheet ...).
    int64_t type() const { return integer("type"); }
    // The shop or channel the outside goods come from.
    std::string channel() const { return text("channel"); }
    std::string title() const { return text("title"); }
    Picture pic() const { return Picture(object("pic")); }
    // The price: the goods page and the store's sheet show the text as sent; the single-goods
    // sheet reads it as whole fen.
    std::string priceText() const { return text("price"); }
    // The price the cards and the goods editorial page show: only a price sent as a text ("" for a
    // number, which is fen for the single-goods sheet).
    std::string sentPriceText() const { return object("price").isString() ? text("price") : std::string(); }
    int64_t priceFen() const { return integer("price"); }
    // The short note (delivery) and the stock.
    std::string note() const { return text("c"); }
    int64_t reserve() const { return integer("reserve"); }

    // The goods page: whether it can be bought, its hooked state (1 hooked), the featured item the
    // hooked toggle marks, its pictures and its body blocks.
    bool online() const { return int32("online") != 0; }
    int32_t isAttention() const { return int32("isattention"); }
    int64_t articleId() const { return integer("articleid"); }
    RecordList<Picture> images() const { return RecordList<Picture>(object("images")); }
    RecordList<PostBlock> blocks() const { return RecordList<PostBlock>(object("ti")); }
    Store store() const { return Store(object("store")); }

    // The single-goods sheet's two option groups: its colours and its standard (size or model),
    // the text of each option in `c`.
    fnd::Value colors() const { return object("color"); }
    fnd::Value standard() const { return object("standard"); }
    // The store goods' sheet: its store, standards and SKUs.
    int64_t storeId() const { return integer("storeId"); }
    RecordList<GoodsStandard> standards() const { return RecordList<GoodsStandard>(object("standards")); }
    RecordList<Sku> skus() const { return RecordList<Sku>(object("skus")); }

    // The goods router: where the goods open (0 the goods page, 1 by `type`), the outside shop's
    // kind (1 JD, 2 and 3 Taobao), the address of its page (as sent) and its id there (Taobao's
    // is a number, JD's SKU a text).
    int32_t target() const { return int32("target"); }
    int32_t channelType() const { return int32("channeltype"); }
    std::string url() const { return text("url"); }
    int64_t openId() const { return integer("openid"); }
    std::string openIdText() const { return text("openid"); }
    // 1 when the goods are certified (the card shows the badge).
    int32_t accept() const { return int32("accept"); }

    // Goods special topics, home feed goods cards and grading lists: the editor's reasons, the
    // description and the former price as sent, the related item (`id`, its text `tc`, its picture
    // `head`), the goods' post and the number of its posts.
    fnd::Value reasons() const { return object("reasons"); }
    fnd::Value des() const { return object("des"); }
    fnd::Value yprice() const { return object("yprice"); }
    fnd::Value article() const { return object("article"); }
    Post topic() const { return Post(object("topic")); }
    // Whether a `topic` was sent at all (a null one too: the row keeps room for it).
    bool hasTopic() const { return exists() && value_.contains("topic"); }
    int64_t total() const { return integer("total"); }

    // A goods block's marker (1: the goods is vouched for) and a list tile's identification text.
    bool isAccepted() const { return accept() == 1; }
    std::string identify() const { return text("identify"); }
    // The goods editorial page: the note as sent, whether the goods is in the signed-in user's
    // favourites, the verified owners' caption and the owners (nil when the row is not shown).
    bool isCollected() const { return int32("iscoll") == 1; }
    std::string verifiedText() const { return text("tc"); }
    bool hasVerifiedUsers() const { return !object("users").isNil(); }
    RecordList<User> verifiedUsers() const { return RecordList<User>(object("users")); }
};

}  // namespace zarv
