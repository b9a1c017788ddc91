/*
 * Builds and fills a row of two goods cards. create() makes both cards through makeCard() and
 * stores them in the shared pair object, which later runs fill() on a card with its record. Taps
 * travel the other way: a card reports its number, the pair object turns it into a view and a
 * record, and the delegate receives both.
 */
#include "Mall/ProductCell.h"

#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorLabel.h"
#include "Core/Goods.h"
#include "Core/GoodsPrice.h"
#include "Mall/GoodsCard.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

ProductCell::ProductCell() : GoodsPairCell(kReuseIdentifier) {}

// The 102 is 10 above the card plus the 92 of text under its picture. A width of 375 gives a side
// of 172.5, a picture about 156.8 high and a row of about 258.8.
double ProductCell::setProductCellHeight(double W) { return (W - 30) * 0.5 * 10 / 11 + 102; }

ProductCell::Card ProductCell::makeCard(double x, int number) {
    const double side = (bounds().width() - 30) * 0.5;
    const double pictureHeight = side * 10 / 11;
    // The number passed in is 1 or 2 and is what cardTapped() later uses to find the card's view
    // and record.
    Card card;
    card.father = makeGoodsCard({x, 10, side, pictureHeight + 92},
                                fnd::bindWeak(this, [number](ProductCell& self) { self.cardTapped(number); }));
    auto& father = *card.father;
    card.image = kitImageView(father, {.frame = {0, 0, side, pictureHeight}});
    // Lies over the picture's bottom 18 points, so it has to be added after the picture.
    card.channel = kitLabel(father, {.frame = {0, pictureHeight - 18, side, 18}, .size = 11, .color = ui::Color::white(),
                                     .background = ui::Color::rgba(0, 0, 0, 0.4)});
    card.title = kitLabel(father, {.frame = {5, pictureHeight + 6, side - 10, 34}, .size = 12, .color = Palette::ink});
    card.price = kitLabel(father, {.frame = {5, pictureHeight + 44, side / 2, 18}, .size = 12, .color = Palette::brand});
    // Shares the price's line: the price has the left half of the card, this label the right half.
    card.yprice = kitLabel(father, {.frame = {side / 2, pictureHeight + 46, side / 2 - 5, 14}, .size = 10, .color = Palette::secondary});
    card.by = kitLabel(father, {.frame = {5, pictureHeight + 66, side - 10, 14}, .size = 10, .color = Palette::secondary});
    contentView()->addSubview(card.father);
    return card;
}

std::shared_ptr<ProductCell> ProductCell::create() {
    auto cell = makeScreenWideCell<ProductCell>(setProductCellHeight(screenWidth()));
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& left = cell->cards_.card1() = cell->makeCard(10, 1);
    left.father->setAccessibilityIdentifier("goods.firstTile");
    left.title->setAccessibilityIdentifier("row.firstTitle");
    left.channel->setAccessibilityIdentifier("goods.firstChannel");
    // The right card starts one side plus 20 in. At a width of 375 that is 192.5, so it ends at
    // 365 and leaves the same margin of 10 as on the left.
    auto& right = cell->cards_.card2() = cell->makeCard(20 + (W - 30) * 0.5, 2);
    right.father->setAccessibilityIdentifier("goods.secondTile");
    right.channel->setAccessibilityIdentifier("goods.secondChannel");
    return cell;
}

void ProductCell::setTitleWithStr(const fnd::Value& text, ui::Label& lab) {
    // Anything but a string clears the label, so a reused card does not keep its previous title.
    if (!text.isString()) {
        lab.setText("");
        return;
    }
    const ui::Font font = ui::Font::systemFont(12);
    const double h = VOZedorLabel::labSizeWithStr(text, font, static_cast<int32_t>(screenWidth() - 20), 2, 2).height;
    ui::TextAttributes attributes;
    attributes.font = font;
    // A measured height under 15 counts as a single line of this font and gets no extra spacing.
    attributes.lineSpacing = h < 15 ? 0 : 2;
    lab.setNumberOfLines(2);
    lab.setAttributedText(ui::AttributedText(text.stringValue(), attributes));
}

std::string ProductCell::priceText(const Goods& goods) { return goodsDisplayPrice(goods); }

void ProductCell::fill(const Card& card, const Goods& goods) {
    // The picture's look is set again with each record, before its image is requested.
    card.image->setBackgroundColor(ui::Color::black());
    card.image->setContentMode(ui::ContentMode::ScaleAspectFill);
    card.image->setClipsToBounds(true);
    card.image->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().img()),
                                ui::Image::named("默认图500.png"));
    setTitleWithStr(goods.title(), *card.title);
    // The spaces are part of the text and keep the channel's name off the label's left edge.
    card.channel->setText("  " + goods.channel() + "     ");
    card.by->setText(goods.note());
    card.price->setAttributedText(VOZedorLabel::priceGeneralStyleStr(fnd::Value(priceText(goods)), ui::Font::systemFont(12),
                                                                     std::nullopt, ui::Font::systemFont(8), std::nullopt));
    // Works on the raw record, not on the price text computed above.
    VOZedorLabel::configLabel(card.yprice, goods.value());
}

void ProductCell::setProductCellWithDict1(const Goods& dict1, const Goods& dict2) {
    // The pair fills the cards with fill() and its answer also decides whether the second card's
    // channel label is hidden.
    const bool right = cards_.show(dict1, dict2, &ProductCell::fill);
    cards_.card2().channel->setHidden(!right);
}

void ProductCell::cardTapped(int card) {
    // The row need not have a delegate; without one the tap is dropped.
    if (auto target = delegate()) target->productCell(*this, cards_.view(card), cards_.dict(card));
}

}  // namespace zarv
