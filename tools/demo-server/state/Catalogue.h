#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "ListPages.h"
#include "StateDatabase.h"

namespace demo {

// The mall's goods as the state keeps them: stores, goods with their option groups (`standards`)
// and SKUs, each SKU with its own price and stock. Every price of the cart, the checkout and the
// orders comes from here.
class Catalogue {
public:
    struct Sku {
        int64_t id = 0;
        int64_t goodsId = 0;
        int64_t storeId = 0;
        int64_t price = 0;  // fen
        int64_t reserve = 0;
        bool online = false;
        std::string title;
        nlohmann::json pic;        // {img, w, h}
        nlohmann::json standards;  // the chosen options: [{name, info: {name}}]
    };

    // A condition on goods "g": they are sold on the mall's goods page, with options to choose (the
    // others are an editorial page of goods sold elsewhere).
    static constexpr const char* kSoldHere = "EXISTS (SELECT 1 FROM skus WHERE goodsid = g.id)";

    explicit Catalogue(StateDatabase& db) : db_(db) {}

    std::optional<Sku> sku(int64_t skuId);
    bool goodsExists(int64_t goodsId);
    // The goods page's record: {id, type 3, target 1, storeId, title, price "1299元", yprice, c,
    // reserve, online, pic, images, standards, skus, store}; nothing for unknown goods.
    std::optional<nlohmann::json> goods(int64_t goodsId);
    // The short record of the lists (favourites, search): {productid, id, name, title, price (fen),
    // oprice, pic, storeid, storename, sales, stock, channel, type, target}.
    std::optional<nlohmann::json> goodsListRecord(int64_t goodsId);
    // The record a link to goods carries (a post's goods, an item's goods): {id, target 0 (the
    // goods page), type 0, title, price "1299元", pic, channel (its store), c}; nothing for unknown
    // goods or goods off sale.
    std::optional<nlohmann::json> goodsLink(int64_t goodsId);
    // The record a "buy now" block carries (type 1, target 1: the single-goods sheet): goodsLink()
    // with the options of the goods' first two groups as the sheet lists them, `color` and
    // `standard` ([{id, c}]); nothing for goods that cannot be bought here (no options).
    std::optional<nlohmann::json> buyNowLink(int64_t goodsId);
    // A page's body blocks with the goods they name (a goods block's `product`, by id) as links of
    // the catalogue (goodsLink; buyNowLink for a block of type 1); a block naming goods that are
    // unknown or off sale is left out. A trial's block (target 1, type 2: its sign-up, no goods of
    // the mall) stays as it is.
    nlohmann::json linkedGoods(nlohmann::json blocks);
    // The goods' former price ("1599元") when they sell below it, else "".
    std::string formerPrice(int64_t goodsId);
    // {id, name, head: {img}}.
    nlohmann::json store(int64_t storeId);
    // The count of the goods a store sells here (its "全部商品"), as every page that shows a store
    // gives it.
    int64_t storeGoodsCount(int64_t storeId);
    int64_t storeFreight(int64_t storeId);
    std::string storeExpress(int64_t storeId);
    // The store's home as the data gives it: {isrz, infoPic, care, ads}; an empty object for a store
    // without one.
    nlohmann::json storeHome(int64_t storeId);
    // Its followers: those before the data's instant and those since.
    int64_t storeFollowers(int64_t storeId);
    // The goods it sells here, as its home lists them.
    static ListQuery storeGoods(int64_t storeId);
    // How the store delivers: "由<store>发货，<courier>，运费<fee>。" (or "包邮。").
    std::string delivery(int64_t storeId);
    // The SKU whose options are the given ones (zeros ignored), or the goods' only SKU.
    std::optional<int64_t> skuFor(int64_t goodsId, const std::vector<int64_t>& options);

    // "1299元", "19.90元": a price in yuan as the app's price labels read it.
    static std::string yuanText(int64_t fen);

private:
    StateDatabase& db_;
};

}  // namespace demo
