#pragma once

#include <functional>
#include <memory>

#include "Widgets/UserImageView.h"
#include "Core/HookedGoods.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A goods row of the hooked-items page: picture, title, the hooked-people label and a strip of
// the avatars of people hooked on it; an avatar tap hands the avatar to expertBlock.
class ZarvGoodsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarvGoodsCell";
    using ExpertBlock = std::function<void(UserImageView&)>;

    static std::shared_ptr<ZarvGoodsCell> create();
    ZarvGoodsCell();

    // Replaces the avatars: one per user hooked on the goods, at most 5, or 6 on screens wider
    // than 320.
    void setupZarvGoodsCellWithdict(const HookedGoods& dict);
    static double setZarvGoodsCellHeight() { return 122; }
    void iViewClick(UserImageView& avatar);

    void setExpertBlock(ExpertBlock f) { expertBlock_ = std::move(f); }
    // The strip's width: 190 on screens up to 320 wide, 230 on wider ones.

private:
    std::shared_ptr<ui::ImageView> goodsImage_;
    std::shared_ptr<ui::Label> goodsTitle_, zarvPeople_;
    std::shared_ptr<ui::View> userView_;
    ExpertBlock expertBlock_;
};

}  // namespace zarv
