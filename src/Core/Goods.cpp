#include "Core/Goods.h"

#include "Category/VOZedorLabel.h"

namespace zarv {

// Fen are whole numbers: the yuan text is made exactly, never through a division.
std::string Goods::displayPrice() const {
    if (type() == 1) return VOZedorLabel::yuanTextWithFen(priceFen());
    return priceText();
}

}  // namespace zarv
