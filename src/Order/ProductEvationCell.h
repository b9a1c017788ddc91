#pragma once

#include <cstdint>
#include <memory>

#include "Order/BtnView.h"
#include "Core/OrderLine.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

namespace zarv {

// One goods line of the order review: picture, name, the chosen options as tags, the pill
// rating and the review text. The row only shows a line; the page keeps what was entered.
class ProductEvationCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ProductEvationCell";

    static std::shared_ptr<ProductEvationCell> create();
    ProductEvationCell();

    static double setupProductEvationCellHeight() { return 328; }
    void setupProductEvationCellWithDict(const OrderLine& goods);

    int64_t productId() const { return productId_; }
    int64_t skuId() const { return skuId_; }
    double productViewHeight() const { return productView_->frame().height(); }
    const std::shared_ptr<BtnView>& starView() const { return starView_; }
    const std::shared_ptr<ui::TextView>& evationInputView() const { return evationInputView_; }

private:
    // The row's views, laid out from the cell's own width.
    void buildViews();

    int64_t productId_ = 0, skuId_ = 0;
    std::shared_ptr<ui::ImageView> productImage_;
    std::shared_ptr<ui::Label> productName_;
    std::shared_ptr<ui::View> productView_;
    std::shared_ptr<BtnView> starView_;
    std::shared_ptr<ui::TextView> evationInputView_;
    std::shared_ptr<ui::Label> placeHolder_;
};

}  // namespace zarv
