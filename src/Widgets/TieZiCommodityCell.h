#pragma once

#include <cstdint>
#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One goods inside a longer page (a goods block of a post body, a goods row of an editorial):
// picture, name, styled price and a label saying what a tap does. The row takes no taps itself;
// its host hands the goods to the goods router when the row is selected.
class TieZiCommodityCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiCommodityCell";

    static std::shared_ptr<TieZiCommodityCell> create();
    TieZiCommodityCell();

    // Fills the row from a body block; it reads the block's `product`.
    void setupTieZiCommodityCell(const PostBlock& block);
    // 155 when the block's `product.accept` is 1 (the marker row shows), else 135.
    static int32_t tieZiCommodityCell(const PostBlock& block);

    void setHighlighted(bool highlighted, bool animated = false) override;


private:
    void buildMarker();

    std::shared_ptr<ui::View> borderView_, backView_, markerView_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<ui::Label> titleLabel_, priceLabel_, buttonLabel_;
};

}  // namespace zarv
