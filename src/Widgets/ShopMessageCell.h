#pragma once

#include <cstdint>
#include <memory>

#include "Widgets/StoreCareToggle.h"
#include "Core/Store.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

// One followed store: its head picture, name and number of goods, and a follow button that
// follows or unfollows it from the list. The button changes at once; a failed request puts the
// old state back; a press while a request runs is ignored.
class ShopMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShopMessageCell";

    static std::shared_ptr<ShopMessageCell> create();
    ShopMessageCell();

    // The store shown; its follow button acts in environment (the page's).
    void setShopMessageCellWithDict(const Store& store, std::shared_ptr<AppEnvironment> environment);
    static double setShopMessageCellHeight() { return 70; }
    void isCloseBtnClick();
    // Shows the follow state: "已关注" for non-zero, else "未关注".
    void setupClose(int32_t state);

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    int32_t isClose() const { return care_->isCare(); }

private:
    std::shared_ptr<ui::ImageView> shopHead_;
    std::shared_ptr<ui::Label> shopName_, productNum_;
    std::shared_ptr<ui::Button> isCloseBtn_;
    std::shared_ptr<ui::View> lineView_;
    // A refill with another record forgets a request still out.
    std::shared_ptr<StoreCareToggle> care_;
};

}  // namespace zarv
