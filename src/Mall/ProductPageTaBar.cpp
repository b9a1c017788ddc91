/*
 * Sets up a tab strip with three titles and a hairline, and passes each press from the strip
 * through tell() to the delegate. The page answers by calling setLeftNum, which moves the line.
 */
#include "Mall/ProductPageTaBar.h"

#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

constexpr ui::Color kSelected = Palette::brand;
constexpr ui::Color kNormal = Palette::ink;

}  // namespace

ProductPageTaBar::ProductPageTaBar() = default;

std::shared_ptr<ProductPageTaBar> ProductPageTaBar::productPageTaBar(double width) {
    auto bar = std::make_shared<ProductPageTaBar>();
    bar->setFrame({0, 0, width, kHeight});
    const double W = bar->bounds().width();
    bar->setBackgroundColor(ui::Color::white());
    // The strip belongs to the bar and keeps this callback, so the bar is bound weakly; a strong
    // reference would keep the bar alive through itself.
    bar->tabs_.build(*bar,
                     {.height = kHeight, .title = kNormal, .chosenTitle = kSelected, .markWidth = kLineWidth, .markTop = 42,
                      .mark = kSelected},
                     {{"商品详情", "goods.detailsTab"}, {"相关Zarv文", "goods.postsTab"}, {"热卖推荐", "goods.hotTab"}},
                     fnd::bindWeak(bar.get(), [](ProductPageTaBar& self, int64_t n) { self.tell(n); }));
    kitView(*bar, {.frame = {0, kHeight - 0.5, W, 0.5}, .background = Palette::rule});
    return bar;
}

// The delegate is held weakly; once it is gone, a press does nothing.
void ProductPageTaBar::tell(int64_t n) {
    if (auto target = delegate()) target->productPageTaBar(*this, n);
}

}  // namespace zarv
