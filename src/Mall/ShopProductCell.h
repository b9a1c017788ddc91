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

// Two goods cards side by side (a store's goods, a goods page's hot goods): picture, title, price
// as the server writes it and the stock. Without a second record the right card is hidden. A tap
// on a card hands its record to the delegate.
class ShopProductCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShopProductCell";

    static std::shared_ptr<ShopProductCell> create();
    ShopProductCell();

    void setShopProductCellWithDict1(const Goods& dict1, const Goods& dict2);
    // (W − 40) × 0.5 × 305 / 335 + 85.
    static double setShopProductCellHeight(double W);

    std::shared_ptr<ShopProductCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ShopProductCellDelegate>& d) { delegate_ = d; }

    // A tap on card 1 (left) or 2 (right).
    void cardTapped(int card);

    const Goods& dict1() const { return cards_.dict1(); }
    const Goods& dict2() const { return cards_.dict2(); }

private:
    struct Card {
        std::shared_ptr<ui::View> father;
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<ui::Label> title, price, reserve;
    };
    Card makeCard(double x, int number);
    static void fill(const Card& card, const Goods& goods);

    GoodsCardPair<Card> cards_;
    std::weak_ptr<ShopProductCellDelegate> delegate_;
};

}  // namespace zarv
