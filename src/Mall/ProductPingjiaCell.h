#pragma once

#include <memory>

#include "Mall/GoodsReviewCell.h"
#include "ui/View.h"

namespace zarv {

// A row of the full review list: one review with a separator line above it (hidden on the first
// row by the list).
class ProductPingjiaCell : public GoodsReviewCell {
public:
    static constexpr const char* kReuseIdentifier = "ProductPingjiaCell";

    static std::shared_ptr<ProductPingjiaCell> create();
    ProductPingjiaCell();

    void setProductPingjiaCellWithDict(const Review& review);
    // The text as the rows count it, the chips (at least 15) and 73.
    static double setProductPingjiaCellHeightWithDict(const Review& review, double W);

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
