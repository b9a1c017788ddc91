#pragma once

#include <cstdint>
#include <memory>

#include "Mall/ShopHeaderViewDelegate.h"
#include "Widgets/TabStrip.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// A store header with two tabs under it, "全部商品" and "分类", and a black underline that springs
// under the chosen one. No page places it yet; it has no filling of its own.
class ShopHeaderView : public ui::View {
public:
    static constexpr double kTabsHeight = 40;

    static std::shared_ptr<ShopHeaderView> shopHeaderView();
    ShopHeaderView();

    void closeBtnClick();

    std::shared_ptr<ShopHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ShopHeaderViewDelegate>& d) { delegate_ = d; }
    // The underline under the chosen tab, made on first use.
    const std::shared_ptr<ui::View>& selectLine() { return tabs_.mark(); }

private:
    // The all tab (0) or the category tab (1): marks it and tells the delegate.
    void choose(int64_t tab);

    std::shared_ptr<ui::ImageView> shopBigImage_, shopHeadImg_;
    std::shared_ptr<ui::Label> shopName_;
    std::shared_ptr<ui::View> isRZView_;
    std::shared_ptr<ui::Button> closeBtn_;
    TabStrip tabs_;
    std::weak_ptr<ShopHeaderViewDelegate> delegate_;
};

}  // namespace zarv
