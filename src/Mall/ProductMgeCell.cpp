/*
 * Builds a row's labels once, then refills and restacks them for each goods. Filling sets the
 * title first, because the rows below hang from its bottom edge, while the static height method
 * measures the same title without a cell. The two must agree on font, width and spacing, or the
 * row will not match its content.
 */
#include "Mall/ProductMgeCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewFrame.h"
#include "Core/Goods.h"
#include "Mall/SpacedText.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"

namespace zarv {

namespace {

// The fraction is dropped: a list 390.5 wide gives 360. Measuring and laying out both use this
// width, so they wrap alike.
int32_t productMgeCellTitleWidth(double W) { return static_cast<int32_t>(W - 30); }

double titleMeasure(const fnd::Value& text, double W) {
    if (!text.isString()) return 0;
    return VOZedorLabel::labSizeWithStr(text, ui::Font::systemFont(15), productMgeCellTitleWidth(W), 4, 2).height;
}

}  // namespace

ProductMgeCell::ProductMgeCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ProductMgeCell> ProductMgeCell::create() {
    auto cell = makeScreenWideCell<ProductMgeCell>(85);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    cell->productTitle_ = kitLabel(content, {.frame = {15, kTitleTop, W - 30, 0}, .size = 15, .color = Palette::ink, .lines = 2,
                                             .id = "goods.title"});
    // The zero tops here and below are placeholders; filling the cell sets them.
    cell->priceLabel_ = kitLabel(content, {.frame = {15, 0, 120, 22}, .size = 18, .color = Palette::brand, .id = "goods.price"});
    cell->yPriceLabel_ = kitLabel(content, {.frame = {140, 0, 120, 22}, .size = 12, .color = Palette::secondary, .id = "goods.oldPrice"});
    cell->expressLabel_ = kitLabel(content, {.frame = {15, 0, (W - 30) / 2, 16}, .size = 12, .color = Palette::secondary,
                                             .id = "goods.shipping"});
    // The two halves meet at W / 2: at 375, delivery spans 15 to 187.5 and stock 187.5 to 360.
    cell->stockLabel_ = kitLabel(content, {.frame = {W / 2, 0, (W - 30) / 2, 16}, .size = 12, .color = Palette::secondary,
                                           .alignment = ui::TextAlignment::Right, .id = "goods.stock"});
    return cell;
}

void ProductMgeCell::setContentWithStr(const fnd::Value& text, ui::Label& lab, double W) {
    setSpacedText(lab, text, ui::Font::systemFont(15), Palette::ink, productMgeCellTitleWidth(W), 4);
}

void ProductMgeCell::setProductMgeCellWithDict(const Goods& goods) {
    setContentWithStr(goods.title(), *productTitle_, bounds().width());
    priceLabel_->setText(goods.priceText());
    priceLabel_->sizeToFit();
    VOZedorLabel::configLabel(yPriceLabel_, goods.value());
    yPriceLabel_->sizeToFit();
    expressLabel_->setText("快递：" + goods.note());
    stockLabel_->setText("库存：" + std::to_string(goods.reserve()));
    // Below the title: the prices, then delivery and stock.
    const double top = bottom(*productTitle_) + 8;
    setTop(*priceLabel_, top);
    // Fitting changed the height too, so it goes back to 22 before the former price is centred on
    // it.
    setHeight(*priceLabel_, 22);
    setLeft(*yPriceLabel_, right(*priceLabel_) + 8);
    setCenterY(*yPriceLabel_, centerY(*priceLabel_));
    setTop(*expressLabel_, top + 30);
    setTop(*stockLabel_, top + 30);
}

double ProductMgeCell::setProductMgeCellHeightWithDict(const Goods& goods, double W) {
    const double h = titleMeasure(goods.title(), W);
    // A measure of 18 gives 99 and one of 40 gives 125; without a title the result is 81.
    return h < 30 ? h - 4 + 85 : h + 85;
}

}  // namespace zarv
