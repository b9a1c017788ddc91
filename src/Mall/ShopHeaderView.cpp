/*
 * Builds a store header with a tab strip below it and passes tab choices on to a delegate. A tap
 * reaches choose through a weak binding, which moves the strip's selection and then tells the
 * delegate.
 */
#include "Mall/ShopHeaderView.h"

#include "Category/ScreenSize.h"
#include "Mall/ShopHeadView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"

namespace zarv {

namespace {

constexpr ui::Color kChosen = Palette::plum;
constexpr ui::Color kOther = Palette::secondary;

}  // namespace

ShopHeaderView::ShopHeaderView() = default;

std::shared_ptr<ShopHeaderView> ShopHeaderView::shopHeaderView() {
    auto head = std::make_shared<ShopHeaderView>();
    // B is the banner's height and the top of the tabs. A screen 375 wide gives about 190, so the
    // whole view is about 230 high and the underline starts at about 228, 38 into the 40 of the
    // tabs.
    const double W = screenWidth(), B = W * static_cast<double>(ShopHeadView::kHeightFactor);
    head->setFrame({0, 0, W, B + kTabsHeight});
    head->setBackgroundColor(ui::Color::white());
    auto& view = *head;
    head->shopBigImage_ = kitImageView(view, {.frame = {0, 0, W, B}});
    head->shopHeadImg_ = kitImageView(view, {.frame = {15, B - 60, 50, 50}});
    head->shopName_ = kitLabel(view, {.frame = {75, B - 55, W - 180, 20}, .id = "store.name"});
    head->isRZView_ = kitView(view, {.frame = {75, B - 30, 58, 16}, .id = "store.verified"});
    head->closeBtn_ = kitButton(view, {.frame = {W - 90, B - 48, 75, 28},
                                       .action = fnd::bindWeak(head.get(), &ShopHeaderView::closeBtnClick), .id = "store.follow"});
    head->tabs_.build(view,
                      {.top = B, .height = kTabsHeight, .title = kOther, .chosenTitle = kChosen, .markWidth = 75, .markTop = B + 38,
                       .mark = ui::Color::black()},
                      {{"全部商品", "store.allGoodsTab"}, {"分类", "store.categoriesTab"}},
                      fnd::bindWeak(head.get(), [](ShopHeaderView& self, int64_t tab) { self.choose(tab); }));
    // Asking for the underline makes it now, so it is there before a tab is tapped.
    head->tabs_.mark();
    return head;
}

void ShopHeaderView::choose(int64_t tab) {
    tabs_.select(tab);
    // The strip is already updated when the delegate hears of it. The delegate is held weakly, so
    // without one the tap still moves the underline.
    if (auto target = delegate()) target->shopChoseView(*this, tab);
}

void ShopHeaderView::closeBtnClick() { fnd::Log::info("关注店铺"); }

}  // namespace zarv
