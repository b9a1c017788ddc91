#pragma once

#include <cstdint>
#include <memory>

#include "Core/Store.h"
#include "Widgets/StoreCareToggle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

// A store page's header: the banner, the head picture, the name, the verified mark and the follow
// button. Following asks the login gate; the button changes at once, a failed request puts the
// old state back, and a press while a request runs is ignored.
class ShopHeadView : public ui::View {
public:
    // The header is W × 0.5066666603088379 high.
    static constexpr float kHeightFactor = 0.5066666603088379f;

    // The header, `width` wide.
    static std::shared_ptr<ShopHeadView> shopHeadView(double width);
    ShopHeadView();

    // The store shown; its follow button acts in environment (the page's).
    void setShopHeadViewWithDict(const Store& store, std::shared_ptr<AppEnvironment> environment);
    void closeBtnClick();
    // "商家已关注" for non-zero, else "商家关注".
    void setupClose(int32_t state);

    int64_t storeId() const { return care_->storeId(); }
    int32_t isClose() const { return care_->isCare(); }

private:
    std::shared_ptr<ui::ImageView> shopBigImage_, shopHeadImg_;
    std::shared_ptr<ui::Label> shopName_;
    std::shared_ptr<ui::View> isRZView_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<StoreCareToggle> care_;
};

}  // namespace zarv
