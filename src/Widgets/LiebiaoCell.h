#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Goods.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// A goods row of goods lists: picture, title, the shop it is sold in, the identification text,
// the note, the price and the crossed-out list price, with a more button under the row when the
// list leaves records out (lists then give the row 40 more points).
class LiebiaoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LiebiaoCell";
    static constexpr double kHeight = 127;
    using CellAction = std::function<void(LiebiaoCell&)>;

    static std::shared_ptr<LiebiaoCell> create();
    LiebiaoCell();

    // Fills the row from a goods record (`pic.img`, `title`, `channel`, `identify`, `c`, and
    // `price` and `yprice`: fen when `type` is 1, else shown as sent). The more button shows only
    // when moreCount (the records the list leaves out) is not 0.
    void setUpLiebiaoCellWithDict(const Goods& goods) { setUpLiebiaoCellWithDict(goods, 0); }
    void setUpLiebiaoCellWithDict(const Goods& goods, uint64_t moreCount);
    void setActionMoreBtn(CellAction f) { actionMoreBtn_ = std::move(f); }
    void actionMore();

    // The left edge of the separator under the row (10 unless a list moves it).
    double leftCont() const { return leftCont_; }
    void setLeftCont(double constant);

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    std::shared_ptr<ui::ImageView> titleImageView_;
    std::shared_ptr<ui::Label> nameLabel_, chandiLabel_, numLabel_, baoyouLabel_, priceLabel_, yuanjiaLabel_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Button> moreBtn_;
    CellAction actionMoreBtn_;
    double leftCont_ = 10;
};

}  // namespace zarv
