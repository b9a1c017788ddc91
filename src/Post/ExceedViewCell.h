#pragma once

#include <memory>

#include "Core/Goods.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One goods item or campaign the video post recommends: a card with the picture, the title, the
// price and a button-like label ("去报名" for a campaign sign-up, else "去购买"); certified goods
// carry a mark. The card greys while the row is highlighted.
class ExceedViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ExceedViewCell";

    static std::shared_ptr<ExceedViewCell> create();
    ExceedViewCell();

    void setExceedViewCellWithDict(const Goods& goods);
    static double setExceedViewCellHeight() { return 90; }
    void setHighlighted(bool highlighted, bool animated = false) override;

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    std::shared_ptr<ui::View> backgroundV_;
    std::shared_ptr<ui::ImageView> myImageView_;
    std::shared_ptr<ui::Label> titleLab_, priceLab_, buyLab_;
    std::shared_ptr<ui::ImageView> isCertifyImg_;
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
