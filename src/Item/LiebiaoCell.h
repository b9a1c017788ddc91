#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// A goods row of goods lists: picture, name, the shop it is sold in and the price.
class LiebiaoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LiebiaoCell";
    static constexpr double kHeight = 127;

    static std::shared_ptr<LiebiaoCell> create();
    LiebiaoCell();

    // Fills the row from a goods record (`pic.img`, `title`, `channel`, `price` in fen).
    void setUpLiebiaoCellWithDict(const fnd::Value& goods);

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::ImageView>& picView() const { return picView_; }
    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
    const std::shared_ptr<ui::Label>& channelLab() const { return channelLab_; }
    const std::shared_ptr<ui::Label>& priceLab() const { return priceLab_; }

private:
    std::shared_ptr<ui::ImageView> picView_;
    std::shared_ptr<ui::Label> titleLab_, channelLab_, priceLab_;
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
