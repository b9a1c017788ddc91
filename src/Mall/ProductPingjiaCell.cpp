/*
 * Adds a separator to the shared review row and leaves building, filling and measuring the review
 * to the base class.
 */
#include "Mall/ProductPingjiaCell.h"

#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

ProductPingjiaCell::ProductPingjiaCell() : GoodsReviewCell(kReuseIdentifier) {}

std::shared_ptr<ProductPingjiaCell> ProductPingjiaCell::create() {
    auto cell = makeScreenWideCell<ProductPingjiaCell>(100);
    const double W = cell->bounds().width();
    // Inset 15 on the left only, the line runs to the right edge.
    cell->lineView_ = kitView(*cell->contentView(), {.frame = {15, 0, W - 15, 0.5}, .background = Palette::rule});
    cell->buildReview(0);
    return cell;
}

void ProductPingjiaCell::setProductPingjiaCellWithDict(const Review& review) { fillReview(review); }

// Pass the width the row is shown at, since reviewHeight depends on it.
double ProductPingjiaCell::setProductPingjiaCellHeightWithDict(const Review& review, double W) {
    return reviewHeight(review, W) + 73;
}

}  // namespace zarv
