#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/OrderedItem.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The goods section of the order detail: the seller, the goods with colour, options and
// quantity, the amount paid, and the refund, contact and call buttons.
class TuikuanViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TuikuanViewCell";
    static constexpr double kHeight = 245;
    using TuikuanButton = std::function<void(TuikuanViewCell& cell, const OrderedItem& record)>;

    static std::shared_ptr<TuikuanViewCell> create();
    TuikuanViewCell();

    static double setTuikuanViewCellHeight() { return kHeight; }
    void setTuikuanViewCellWithDict(const OrderedItem& record);
    void setTuikuanButton(TuikuanButton callback) { tuikuanButton_ = std::move(callback); }
    void tuikuanBtnClick();

    // Kept for the refund: the amount in fen, the title and the ids as text.
    int64_t refundFee() const { return refundFee_; }
    const std::string& orderNo() const { return orderNo_; }


private:
    // The row's views, laid out from the cell's own width.
    void buildViews();

    OrderedItem record_;
    int64_t refundFee_ = 0;
    std::string titleText_, orderNo_;
    TuikuanButton tuikuanButton_;
    std::shared_ptr<ui::ImageView> headIcon_, shangpinIcon_;
    std::shared_ptr<ui::Label> shangjia_, shangpinTitle_, colorLabel_, guigeLabel_, shuliangLabel_, jineLabel_;
    std::shared_ptr<ui::View> shangjiaView_, dianjiView_;
    std::shared_ptr<ui::Button> tuikuanBtn_, lianxiMaijia_, callMaijia_;
};

}  // namespace zarv
