#pragma once

#include <cstdint>
#include <memory>

#include "Core/Goods.h"
#include "Home/JieShaoCellDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One goods of a goods special topic: the picture with the store that sells it (or a gradient
// when no store is named), the title, the reasons, the description, the price and former price,
// and a buy button that goes to the delegate.
class JieShaoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JieShaoCell";

    static std::shared_ptr<JieShaoCell> create();
    JieShaoCell();

    // Fills every element of the row from the goods record and keeps the record.
    void setJieShaoWithDict(const Goods& goods);
    // The row's height for the goods in a list W wide.
    static int32_t setJieShaoCellHeight(const Goods& goods, double W);
    // The buy button's action.
    void buyBtnClick();

    std::shared_ptr<JieShaoCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<JieShaoCellDelegate>& d) { delegate_ = d; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // The gradient over the picture's bottom; made the first time a row without a store needs it.
    // The price's distance below the description: 18 with one, else 4.
    double jiageTop() const { return jiageTop_; }

private:
    void buildFrameAndPicture();
    void buildStoreStrip();
    void buildTexts();
    void layoutTexts();

    std::shared_ptr<ui::View> beiJingView_, pictureView_, shangjiaView_;
    std::shared_ptr<ui::ImageView> pictureImg_, headIamge_, jianbianView_;
    std::shared_ptr<ui::Label> titleLabel_, reasonsLabel_, storeLabel_, priceLabel_, yuanjiaLabel_, nameLabel_, isrzLabel_;
    std::shared_ptr<ui::Button> buyBtn_;
    double jiageTop_ = 18;
    Goods zhuantiDict_;
    std::weak_ptr<JieShaoCellDelegate> delegate_;
};

}  // namespace zarv
