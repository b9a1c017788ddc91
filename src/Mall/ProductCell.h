#pragma once

#include <memory>

#include "Core/Goods.h"
#include "Mall/GoodsCardPair.h"
#include "Mall/ProductCellDelegate.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One card of a ProductCell.
struct ProductCard {
    std::shared_ptr<ui::View> father;
    std::shared_ptr<ui::ImageView> image;
    std::shared_ptr<ui::Label> title, channel, price, yprice, by;
};

// Two goods cards side by side for the two-page goods view: picture, title on up to two lines,
// channel, styled price, former price and a note. Without a second record the right card is
// hidden. A tap on a card hands its record to the delegate. Nothing in the app shows it yet.
class ProductCell : public GoodsPairCell<ProductCard, ProductCellDelegate> {
public:
    static constexpr const char* kReuseIdentifier = "ProductCell";

    static std::shared_ptr<ProductCell> create();
    ProductCell();

    void setProductCellWithDict1(const Goods& dict1, const Goods& dict2);
    // (W − 30) × 0.5 × 10 / 11 + 102.
    static double setProductCellHeight(double W);
    // System 12 at the whole-number part of W − 20, up to two lines; line spacing 2 only when the
    // title takes more than one line.
    static void setTitleWithStr(const fnd::Value& text, ui::Label& lab);
    // The price text: fen as yuan for a goods of `type` 1, else the text as sent.
    static std::string priceText(const Goods& goods);

    void cardTapped(int card);

private:
    using Card = ProductCard;
    Card makeCard(double x, int number);
    static void fill(const Card& card, const Goods& goods);
};

}  // namespace zarv
