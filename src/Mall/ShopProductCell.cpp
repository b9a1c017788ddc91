/*
 * Lays out two goods cards in a screen-wide row, fills them from a pair of records and reports
 * taps. The factory sizes the cell before making the cards, because makeCard measures them from
 * the cell's bounds. cards_ keeps the views and records of both sides, so a tap needs to carry
 * just its card number, 1 or 2, to find what to hand to the delegate.
 */
#include "Mall/ShopProductCell.h"

#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Mall/GoodsCard.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

ShopProductCell::ShopProductCell() : GoodsPairCell(kReuseIdentifier) {}

// The 40 is two margins of 15 and a gap of 10. The 85 is 10 above the card and 75 for the texts
// under the picture. A width of 375 gives 152.5 + 85 = 237.5.
double ShopProductCell::setShopProductCellHeight(double W) { return (W - 40) * 0.5 * 305 / 335 + 85; }

ShopProductCell::Card ShopProductCell::makeCard(double x, int number) {
    // Side and picture height repeat the sums of setShopProductCellHeight; change them together,
    // or the cards no longer fit the row.
    const double side = (bounds().width() - 40) * 0.5;
    const double pictureHeight = side * 305 / 335;
    Card card;
    card.father = makeGoodsCard({x, 10, side, pictureHeight + 75},
                                fnd::bindWeak(this, [number](ShopProductCell& self) { self.cardTapped(number); }));
    card.image = kitImageView(*card.father, {.frame = {0, 0, side, pictureHeight}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .clips = true});
    // Tops are counted from the picture's lower edge, so the texts move with its height.
    const auto line = [&](double top, double height, double size, ui::Color color) {
        return kitLabel(*card.father, {.frame = {8, pictureHeight + top, side - 16, height}, .size = size, .color = color});
    };
    card.title = line(8, 18, 14, Palette::ink);
    card.price = line(32, 18, 15, Palette::brand);
    card.reserve = line(52, 15, 11, Palette::secondary);
    contentView()->addSubview(card.father);
    return card;
}

std::shared_ptr<ShopProductCell> ShopProductCell::create() {
    auto cell = makeScreenWideCell<ShopProductCell>(setShopProductCellHeight(screenWidth()));
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& left = cell->cards_.card1() = cell->makeCard(15, 1);
    left.father->setAccessibilityIdentifier("goods.firstTile");
    left.image->setAccessibilityIdentifier("goods.firstImage");
    left.title->setAccessibilityIdentifier("row.firstTitle");
    left.reserve->setAccessibilityIdentifier("goods.reserved");
    // At a width of 375 the cards are 167.5 wide: the left ends at 182.5, the right runs from
    // 192.5 to 360.
    auto& right = cell->cards_.card2() = cell->makeCard(25 + (W - 40) * 0.5, 2);
    right.father->setAccessibilityIdentifier("goods.secondTile");
    return cell;
}

void ShopProductCell::fill(const Card& card, const Goods& goods) {
    card.image->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().img()),
                                ui::Image::named("默认图500.png"));
    card.title->setText(goods.title());
    card.price->setText(goods.priceText());
    card.reserve->setText("库存：" + std::to_string(goods.reserve()));
}

void ShopProductCell::setShopProductCellWithDict1(const Goods& dict1, const Goods& dict2) {
    cards_.show(dict1, dict2, &ShopProductCell::fill);
}

void ShopProductCell::cardTapped(int card) {
    // Without a delegate the tap does nothing.
    if (auto target = delegate()) target->setShopProductCellDelegate(*this, cards_.view(card), cards_.dict(card));
}

}  // namespace zarv
