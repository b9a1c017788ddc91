#pragma once

#include <memory>

#include "Core/Goods.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The information row of a goods page: the title on up to two lines, the price as the server
// writes it, the struck-through former price, the delivery text and the stock.
class ProductMgeCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ProductMgeCell";
    // Top of the title; the price row follows the title.
    static constexpr double kTitleTop = 15;

    static std::shared_ptr<ProductMgeCell> create();
    ProductMgeCell();

    void setProductMgeCellWithDict(const Goods& goods);
    // The title's measure h (system 15, W − 30, line spacing 4, two lines at most; 0 without a
    // title) in a list W wide: h − 4 + 85 for one line (h below 30), else h + 85.
    static double setProductMgeCellHeightWithDict(const Goods& goods, double W);
    // Lays the title into the label: one line without line spacing, two with 4; fitted and made
    // 4 higher. Without text the label is 0 high.
    static void setContentWithStr(const fnd::Value& text, ui::Label& lab, double W);


private:
    std::shared_ptr<ui::Label> productTitle_, priceLabel_, yPriceLabel_, expressLabel_, stockLabel_;
};

}  // namespace zarv
