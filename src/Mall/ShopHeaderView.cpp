#include "Mall/ShopHeaderView.h"

#include "Category/ScreenSize.h"
#include "Mall/ShopHeadView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/SlideTabMark.h"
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
    const double W = screenWidth(), B = W * static_cast<double>(ShopHeadView::kHeightFactor);
    head->setFrame({0, 0, W, B + kTabsHeight});
    head->setBackgroundColor(ui::Color::white());
    auto& view = *head;
    head->shopBigImage_ = kitImageView(view, {.frame = {0, 0, W, B}});
    head->shopHeadImg_ = kitImageView(view, {.frame = {15, B - 60, 50, 50}});
    head->shopName_ = kitLabel(view, {.frame = {75, B - 55, W - 180, 20}, .id = "store.name"});
    head->isRZView_ = kitView(view, {.frame = {75, B - 30, 58, 16}, .id = "store.verified"});
    head->closeBtn_ = kitButton(view, {.frame = {W - 90, B - 48, 75, 28},
                                       .action = fnd::bindWeak(head.get(), &ShopHeaderView::closeBtnClick), .id = "panel.close"});
    auto tab = [&](double x, const char* title, ui::Color colour, void (ShopHeaderView::*action)(), const char* id) {
        return kitButton(view, {.frame = {x, B, W / 2, kTabsHeight}, .title = title, .titleColor = colour, .size = 14,
                                .action = fnd::bindWeak(head.get(), action), .id = id});
    };
    head->allBtn_ = tab(0, "全部商品", kChosen, &ShopHeaderView::allBtnClick, "list.all");
    head->fenleiBtn_ = tab(W / 2, "分类", kOther, &ShopHeaderView::fenLeiBtnClick, "fenleiBtn");
    head->updateSelectLine(1);
    return head;
}

const std::shared_ptr<ui::View>& ShopHeaderView::selectLine() {
    if (!selectLine_)
        selectLine_ = kitView(*this, {.frame = {(bounds().width() / 2 - 75) / 2, shopBigImage_->frame().maxY() + 38, 75, 2},
                                      .background = ui::Color::black()});
    return selectLine_;
}

void ShopHeaderView::updateSelectLine(int64_t all) {
    const double half = bounds().width() / 2;
    const double target = (half - 75) / 2 + (all == 1 ? 0 : half);
    slideTabMark(*selectLine(), target);
}

void ShopHeaderView::choose(bool all) {
    updateSelectLine(all ? 1 : 0);
    allBtn_->setTitleColor(all ? kChosen : kOther);
    fenleiBtn_->setTitleColor(all ? kOther : kChosen);
    if (auto target = delegate()) target->shopChoseView(*this, all ? 0 : 1);
}

void ShopHeaderView::allBtnClick() { choose(true); }
void ShopHeaderView::fenLeiBtnClick() { choose(false); }

void ShopHeaderView::closeBtnClick() { fnd::Log::info("关注店铺"); }

}  // namespace zarv
