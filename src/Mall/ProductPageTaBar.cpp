#include "Mall/ProductPageTaBar.h"

#include "Category/ScreenSize.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace zarv {

namespace {

const ui::Color kSelected = ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0);
const ui::Color kNormal = ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0);

}  // namespace

ProductPageTaBar::ProductPageTaBar() = default;

std::shared_ptr<ProductPageTaBar> ProductPageTaBar::productPageTaBar() {
    auto bar = std::make_shared<ProductPageTaBar>();
    const double W = screenWidth();
    bar->setFrame({0, 0, W, kHeight});
    bar->setBackgroundColor(ui::Color::white());
    auto make = [&](int64_t n, const char* title) {
        auto button = std::make_shared<ui::Button>(ui::Rect{n * W / 3, 0, W / 3, kHeight});
        button->setTitle(title, ui::Normal);
        button->setTitleColor(n == 0 ? kSelected : kNormal, ui::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(14));
        button->addAction(ui::TouchUpInside,
                          fnd::bindWeak(bar.get(), [n](ProductPageTaBar& self, ui::Control&) { self.tell(n); }));
        bar->addSubview(button);
        return button;
    };
    bar->productDetailBtn_ = make(0, "商品详情");
    bar->productDetailBtn_->setAccessibilityIdentifier("productDetailBtn");
    bar->aboutZarvwenBtn_ = make(1, "相关Zarv文");
    bar->aboutZarvwenBtn_->setAccessibilityIdentifier("aboutZarvwenBtn");
    bar->reMaiProductBtn_ = make(2, "热卖推荐");
    bar->reMaiProductBtn_->setAccessibilityIdentifier("reMaiProductBtn");
    auto rule = std::make_shared<ui::View>(ui::Rect{0, kHeight - 0.5, W, 0.5});
    rule->setBackgroundColor(ui::Color::rgba(220 / 255.0, 220 / 255.0, 220 / 255.0));
    bar->addSubview(rule);
    return bar;
}

double ProductPageTaBar::lineLeft(int64_t n) {
    const double W = screenWidth();
    return (W / 3 - kLineWidth) / 2 + static_cast<double>(n) * W / 3;
}

const std::shared_ptr<ui::View>& ProductPageTaBar::selectLine() {
    if (!selectLine_) {
        selectLine_ = std::make_shared<ui::View>(ui::Rect{lineLeft(0), 42, kLineWidth, 2});
        selectLine_->setBackgroundColor(kSelected);
        addSubview(selectLine_);
    }
    return selectLine_;
}

void ProductPageTaBar::setLeftNum(int64_t n) {
    if (n != 0 && n != 1) n = 2;
    updateSelectLine(n);
    productDetailBtn_->setTitleColor(n == 0 ? kSelected : kNormal, ui::Normal);
    aboutZarvwenBtn_->setTitleColor(n == 1 ? kSelected : kNormal, ui::Normal);
    reMaiProductBtn_->setTitleColor(n == 2 ? kSelected : kNormal, ui::Normal);
}

void ProductPageTaBar::updateSelectLine(int64_t n) {
    const double target = lineLeft(n);
    auto line = selectLine();
    if (left(*line) == target) return;
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionCurveEaseIn,
                                       [line, target] { setLeft(*line, target); });
}

void ProductPageTaBar::tell(int64_t n) {
    if (auto target = delegate()) target->productPageTaBar(*this, n);
}

void ProductPageTaBar::productBtnClick() { tell(0); }
void ProductPageTaBar::aboutBtnClick() { tell(1); }
void ProductPageTaBar::remaiBtnClick() { tell(2); }

}  // namespace zarv
