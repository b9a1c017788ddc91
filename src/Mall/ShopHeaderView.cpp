#include "Mall/ShopHeaderView.h"

#include "Category/ColorHex.h"
#include "Category/ScreenSize.h"
#include "Category/ViewFrame.h"
#include "Mall/ShopHeadView.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "ui/Animation.h"
#include "ui/Font.h"

namespace zarv {

namespace {

double bannerHeight() { return screenWidth() * static_cast<double>(ShopHeadView::kHeightFactor); }

}  // namespace

ShopHeaderView::ShopHeaderView() = default;

std::shared_ptr<ShopHeaderView> ShopHeaderView::shopHeaderView() {
    auto head = std::make_shared<ShopHeaderView>();
    const double W = screenWidth(), B = bannerHeight();
    head->setFrame({0, 0, W, B + kTabsHeight});
    head->setBackgroundColor(ui::Color::white());
    head->shopBigImage_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, B});
    head->shopHeadImg_ = std::make_shared<ui::ImageView>(ui::Rect{15, B - 60, 50, 50});
    head->shopName_ = std::make_shared<ui::Label>(ui::Rect{75, B - 55, W - 180, 20});
    head->shopName_->setAccessibilityIdentifier("shopName");
    head->isRZView_ = std::make_shared<ui::View>(ui::Rect{75, B - 30, 58, 16});
    head->isRZView_->setAccessibilityIdentifier("isRZView");
    head->closeBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 90, B - 48, 75, 28});
    head->closeBtn_->setAccessibilityIdentifier("closeBtn");
    head->closeBtn_->addAction(ui::TouchUpInside,
                               fnd::bindWeak(head.get(), [](ShopHeaderView& self, ui::Control&) { self.closeBtnClick(); }));
    auto tab = [&](double x, const char* title, void (ShopHeaderView::*action)()) {
        auto button = std::make_shared<ui::Button>(ui::Rect{x, B, W / 2, kTabsHeight});
        button->setTitle(title, ui::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(14));
        button->addAction(ui::TouchUpInside,
                          fnd::bindWeak(head.get(), [action](ShopHeaderView& self, ui::Control&) { (self.*action)(); }));
        return button;
    };
    head->allBtn_ = tab(0, "全部商品", &ShopHeaderView::allBtnClick);
    head->allBtn_->setAccessibilityIdentifier("allBtn");
    head->fenleiBtn_ = tab(W / 2, "分类", &ShopHeaderView::fenLeiBtnClick);
    head->fenleiBtn_->setAccessibilityIdentifier("fenleiBtn");
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{head->shopBigImage_, head->shopHeadImg_, head->shopName_,
                                                                          head->isRZView_, head->closeBtn_, head->allBtn_,
                                                                          head->fenleiBtn_})
        head->addSubview(v);
    head->allBtn_->setTitleColor(rgb(74, 69, 89), ui::Normal);
    head->fenleiBtn_->setTitleColor(rgb(153, 153, 153), ui::Normal);
    head->updateSelectLine(1);
    return head;
}

const std::shared_ptr<ui::View>& ShopHeaderView::selectLine() {
    if (!selectLine_) {
        selectLine_ = std::make_shared<ui::View>(ui::Rect{(screenWidth() / 2 - 75) / 2, bannerHeight() + 38, 75, 2});
        selectLine_->setBackgroundColor(ui::Color::black());
        addSubview(selectLine_);
    }
    return selectLine_;
}

void ShopHeaderView::updateSelectLine(int64_t all) {
    const double target = (screenWidth() / 2 - 75) / 2 + (all == 1 ? 0 : screenWidth() / 2);
    auto line = selectLine();
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionCurveEaseIn,
                                       [line, target] { setLeft(*line, target); });
}

void ShopHeaderView::choose(bool all) {
    updateSelectLine(all ? 1 : 0);
    allBtn_->setTitleColor(all ? rgb(74, 69, 89) : rgb(153, 153, 153), ui::Normal);
    fenleiBtn_->setTitleColor(all ? rgb(153, 153, 153) : rgb(74, 69, 89), ui::Normal);
    if (auto target = delegate()) target->shopChoseView(*this, all ? 0 : 1);
}

void ShopHeaderView::allBtnClick() { choose(true); }
void ShopHeaderView::fenLeiBtnClick() { choose(false); }

void ShopHeaderView::closeBtnClick() { fnd::Log::info("关注店铺"); }

}  // namespace zarv
