#include "Mall/ProductCell.h"

#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorLabel.h"
#include "Core/Goods.h"
#include "Mall/GoodsCard.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

ProductCell::ProductCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

double ProductCell::setProductCellHeight() { return (screenWidth() - 30) * 0.5 * 10 / 11 + 102; }

ProductCell::Card ProductCell::makeCard(double x, int number) {
    const double side = (bounds().width() - 30) * 0.5;
    const double pictureHeight = side * 10 / 11;
    Card card;
    card.father = makeGoodsCard({x, 10, side, pictureHeight + 92},
                                fnd::bindWeak(this, [number](ProductCell& self) { self.cardTapped(number); }));
    auto& father = *card.father;
    card.image = kitImageView(father, {.frame = {0, 0, side, pictureHeight}});
    card.channel = kitLabel(father, {.frame = {0, pictureHeight - 18, side, 18}, .size = 11, .color = ui::Color::white(),
                                     .background = ui::Color::rgba(0, 0, 0, 0.4)});
    card.title = kitLabel(father, {.frame = {5, pictureHeight + 6, side - 10, 34}, .size = 12, .color = Palette::ink});
    card.price = kitLabel(father, {.frame = {5, pictureHeight + 44, side / 2, 18}, .size = 12, .color = Palette::brand});
    card.yprice = kitLabel(father, {.frame = {side / 2, pictureHeight + 46, side / 2 - 5, 14}, .size = 10, .color = Palette::secondary});
    card.by = kitLabel(father, {.frame = {5, pictureHeight + 66, side - 10, 14}, .size = 10, .color = Palette::secondary});
    contentView()->addSubview(card.father);
    return card;
}

std::shared_ptr<ProductCell> ProductCell::create() {
    auto cell = makeScreenWideCell<ProductCell>(setProductCellHeight());
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->card1_ = cell->makeCard(10, 1);
    cell->card1_.father->setAccessibilityIdentifier("fatherView1");
    cell->card1_.title->setAccessibilityIdentifier("titleLab1");
    cell->card1_.channel->setAccessibilityIdentifier("lab1");
    cell->card2_ = cell->makeCard(20 + (W - 30) * 0.5, 2);
    cell->card2_.father->setAccessibilityIdentifier("fatherView2");
    cell->card2_.channel->setAccessibilityIdentifier("lab2");
    return cell;
}

void ProductCell::setTitleWithStr(const fnd::Value& text, ui::Label& lab) {
    if (!text.isString()) {
        lab.setText("");
        return;
    }
    const ui::Font font = ui::Font::systemFont(12);
    const double h = VOZedorLabel::labSizeWithStr(text, font, static_cast<int32_t>(screenWidth() - 20), 2, 2).height;
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.lineSpacing = h < 15 ? 0 : 2;
    lab.setNumberOfLines(2);
    lab.setAttributedText(ui::AttributedText(text.stringValue(), attributes));
}

std::string ProductCell::priceText(const Goods& goods) {
    if (goods.type() == 1) return VOZedorLabel::yuanTextWithFen(goods.priceFen());
    return goods.priceText();
}

void ProductCell::fill(const Card& card, const Goods& goods) {
    card.image->setBackgroundColor(ui::Color::black());
    card.image->setContentMode(ui::ContentMode::ScaleAspectFill);
    card.image->setClipsToBounds(true);
    card.image->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().imgValue()),
                                ui::Image::named("默认图500.png"));
    setTitleWithStr(goods.titleValue(), *card.title);
    card.channel->setText("  " + goods.channel() + "     ");
    card.by->setText(goods.note());
    card.price->setAttributedText(VOZedorLabel::priceGeneralStyleStr(fnd::Value(priceText(goods)), ui::Font::systemFont(12),
                                                                     std::nullopt, ui::Font::systemFont(8), std::nullopt));
    VOZedorLabel::configLabel(card.yprice, goods.value());
}

void ProductCell::setProductCellWithDict1(const fnd::Value& dict1, const fnd::Value& dict2) {
    dict1_ = dict1;
    dict2_ = dict2;
    fill(card1_, dict1);
    const bool right = dict2.isDictionary();
    card2_.father->setHidden(!right);
    card2_.channel->setHidden(!right);
    if (right) fill(card2_, dict2);
}

void ProductCell::cardTapped(int card) {
    auto target = delegate();
    if (!target) return;
    auto& view = card == 1 ? *card1_.father : *card2_.father;
    target->productCell(*this, view, card == 1 ? dict1_ : dict2_);
}

}  // namespace zarv
