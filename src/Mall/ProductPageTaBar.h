#pragma once

#include <cstdint>
#include <memory>

#include "Mall/ProductPageTaBarDelegate.h"
#include "Widgets/TabStrip.h"
#include "ui/View.h"

namespace zarv {

// The goods page's three tabs, "商品详情", "相关Zarv文" and "热卖推荐", 44 high, with an accent line
// under the selected one. A press only tells the delegate; the page selects the tab.
class ProductPageTaBar : public ui::View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kLineWidth = 51;

    // The bar, `width` wide.
    static std::shared_ptr<ProductPageTaBar> productPageTaBar(double width);
    ProductPageTaBar();

    // Moves the line under tab n (0, 1, else 2) and colours that tab's title; stores nothing.
    void setLeftNum(int64_t n) { tabs_.select(n == 0 || n == 1 ? n : 2); }

    std::shared_ptr<ProductPageTaBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ProductPageTaBarDelegate>& d) { delegate_ = d; }

    // The line under the selected tab, made on first use.
    const std::shared_ptr<ui::View>& selectLine() { return tabs_.mark(); }

private:
    void tell(int64_t n);

    TabStrip tabs_;
    std::weak_ptr<ProductPageTaBarDelegate> delegate_;
};

}  // namespace zarv
