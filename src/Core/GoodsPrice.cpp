#include "Core/GoodsPrice.h"

#include "Category/VOZedorLabel.h"

namespace zarv {

// Fen are whole numbers: the yuan text is made exactly, never through a division.
std::string goodsDisplayPrice(const Goods& goods) {
    if (goods.type() == 1) return VOZedorLabel::yuanTextWithFen(goods.priceFen());
    return goods.priceText();
}

}  // namespace zarv
