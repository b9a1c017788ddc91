#pragma once

#include <memory>

#include "Core/Goods.h"
#include "Mall/GoodsCardPair.h"
#include "Mall/ShopProductCellDelegate.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One card of a ShopProductCell.
struct ShopProductCard {
    std::shared_ptr<ui::View> father;
    std::shared_ptr<ui::ImageView> image;
    std::shared_ptr<ui::Label> title, price, reserve;
};

// Two goods cards side by side (a store's goods, a goods page's hot goods): picture, title, price
// as the server writes it and the stock. Without a second record the right card is hidden. A tap
// on a card hands its record to the delegate.
class ShopProductCell : public GoodsPairCell<ShopProductCard, ShopProductCellDelegate> {
public:
    static constexpr const char* kReuseIdentifier = "ShopProductCell";

    static std::shared_ptr<ShopProductCell> create();
    ShopProductCell();

    void setShopProductCellWithDict1(const Goods& dict1, const Goods& dict2);
    // (W − 40) × 0.5 × 305 / 335 + 85.
    static double setShopProductCellHeight(double W);

    // A tap on card 1 (left) or 2 (right).
    void cardTapped(int card);

private:
    using Card = ShopProductCard;
    Card makeCard(double x, int number);
    static void fill(const Card& card, const Goods& goods);
};

}  // namespace zarv
