#include "Mall/ProductMgeCell.h"

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewFrame.h"
#include "Core/Goods.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"

namespace zarv {

namespace {

int32_t productMgeCellTitleWidth() { return static_cast<int32_t>(screenWidth() - 30); }

double titleMeasure(const fnd::Value& text) {
    if (!text.isString()) return 0;
    return VOZedorLabel::labSizeWithStr(text, ui::Font::systemFont(15), productMgeCellTitleWidth(), 4, 2).height;
}

}  // namespace

ProductMgeCell::ProductMgeCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ProductMgeCell> ProductMgeCell::create() {
    auto cell = makeScreenWideCell<ProductMgeCell>(85);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->productTitle_ = plainLabel({15, kTitleTop, W - 30, 0}, 15, rgb(23, 23, 23));
    cell->productTitle_->setAccessibilityIdentifier("productTitle");
    cell->productTitle_->setNumberOfLines(2);
    cell->priceLabel_ = plainLabel({15, 0, 120, 22}, 18, rgb(237, 78, 23));
    cell->priceLabel_->setAccessibilityIdentifier("priceLabel");
    cell->yPriceLabel_ = plainLabel({140, 0, 120, 22}, 12, rgb(153, 153, 153));
    cell->yPriceLabel_->setAccessibilityIdentifier("yPriceLabel");
    cell->expressLabel_ = plainLabel({15, 0, (W - 30) / 2, 16}, 12, rgb(153, 153, 153));
    cell->expressLabel_->setAccessibilityIdentifier("expressLabel");
    cell->stockLabel_ = plainLabel({W / 2, 0, (W - 30) / 2, 16}, 12, rgb(153, 153, 153));
    cell->stockLabel_->setAccessibilityIdentifier("stockLabel");
    cell->stockLabel_->setTextAlignment(ui::TextAlignment::Right);
    for (const auto& lab : {cell->productTitle_, cell->priceLabel_, cell->yPriceLabel_, cell->expressLabel_, cell->stockLabel_})
        cell->contentView()->addSubview(lab);
    return cell;
}

void ProductMgeCell::setContentWithStr(const fnd::Value& text, ui::Label& lab) {
    if (!text.isString()) {
        lab.setText("");
        setHeight(lab, 0);
        return;
    }
    const ui::Font font = ui::Font::systemFont(15);
    const double h = titleMeasure(text);
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.color = rgb(23, 23, 23);
    attributes.lineSpacing = h < 30 ? 0 : 4;
    lab.setAttributedText(ui::AttributedText(text.stringValue(), attributes));
    setWidth(lab, productMgeCellTitleWidth());
    lab.sizeToFit();
    setWidth(lab, productMgeCellTitleWidth());
    setHeight(lab, height(lab) + 4);
}

void ProductMgeCell::setProductMgeCellWithDict(const Goods& goods) {
    setContentWithStr(goods.titleValue(), *productTitle_);
    priceLabel_->setText(goods.priceText());
    priceLabel_->sizeToFit();
    VOZedorLabel::configLabel(yPriceLabel_, goods.value());
    yPriceLabel_->sizeToFit();
    expressLabel_->setText("快递：" + goods.note());
    stockLabel_->setText("库存：" + std::to_string(goods.reserve()));
    // Below the title: the prices, then delivery and stock.
    const double top = bottom(*productTitle_) + 8;
    setTop(*priceLabel_, top);
    setHeight(*priceLabel_, 22);
    setLeft(*yPriceLabel_, right(*priceLabel_) + 8);
    setCenterY(*yPriceLabel_, centerY(*priceLabel_));
    setTop(*expressLabel_, top + 30);
    setTop(*stockLabel_, top + 30);
}

double ProductMgeCell::setProductMgeCellHeightWithDict(const Goods& goods) {
    const double h = titleMeasure(goods.titleValue());
    return h < 30 ? h - 4 + 85 : h + 85;
}

}  // namespace zarv
