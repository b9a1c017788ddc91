#include "Mall/ProductPingjiaCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Screen.h"

namespace zarv {

ProductPingjiaCell::ProductPingjiaCell() : GoodsReviewCell(kReuseIdentifier) {}

std::shared_ptr<ProductPingjiaCell> ProductPingjiaCell::create() {
    auto cell = makeScreenWideCell<ProductPingjiaCell>(100);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{15, 0, W - 15, 0.5});
    cell->lineView_->setBackgroundColor(ui::Color::rgba(220 / 255.0, 220 / 255.0, 220 / 255.0));
    cell->contentView()->addSubview(cell->lineView_);
    cell->buildReview(0);
    return cell;
}

void ProductPingjiaCell::setProductPingjiaCellWithDict(const Review& review) { fillReview(review); }

double ProductPingjiaCell::setProductPingjiaCellHeightWithDict(const Review& review) {
    return reviewHeight(review) + 73;
}

}  // namespace zarv
