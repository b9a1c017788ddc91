#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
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
    fnd::Value titleValue() const { return object("title"); }
    Picture pic() const { return Picture(object("pic")); }
    // The price: the goods page and the store's sheet show the text as sent; the single-goods
    // sheet reads it as whole fen.
    std::string priceText() const { return text("price"); }
    fnd::Value priceValue() const { return object("price"); }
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

    // A goods block's marker (1: the goods is vouched for) and a list tile's identification text.
    bool isAccepted() const { return int32("accept") == 1; }
    std::string identify() const { return text("identify"); }
    // The goods editorial page: the note as sent, whether the goods is in the signed-in user's
    // favourites, the verified owners' caption and the owners (nil when the row is not shown).
    fnd::Value noteValue() const { return object("c"); }
    bool isCollected() const { return int32("iscoll") == 1; }
    std::string verifiedText() const { return text("tc"); }
    bool hasVerifiedUsers() const { return !object("users").isNil(); }
    RecordList<User> verifiedUsers() const { return RecordList<User>(object("users")); }
};

}  // namespace zarv
