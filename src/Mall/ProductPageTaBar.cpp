#include "Mall/ProductPageTaBar.h"

#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/SlideTabMark.h"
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
    auto make = [&](int64_t n, const char* title, const char* id) {
        return kitButton(*bar, {.frame = {n * W / 3, 0, W / 3, kHeight}, .title = title, .titleColor = n == 0 ? kSelected : kNormal,
                                .size = 14, .action = fnd::bindWeak(bar.get(), [n](ProductPageTaBar& self) { self.tell(n); }), .id = id});
    };
    bar->productDetailBtn_ = make(0, "商品详情", "productDetailBtn");
    bar->aboutZarvwenBtn_ = make(1, "相关Zarv文", "aboutZarvwenBtn");
    bar->reMaiProductBtn_ = make(2, "热卖推荐", "reMaiProductBtn");
    kitView(*bar, {.frame = {0, kHeight - 0.5, W, 0.5}, .background = Palette::rule});
    return bar;
}

double ProductPageTaBar::lineLeft(int64_t n) const {
    const double W = bounds().width();
    return (W / 3 - kLineWidth) / 2 + static_cast<double>(n) * W / 3;
}

const std::shared_ptr<ui::View>& ProductPageTaBar::selectLine() {
    if (!selectLine_) selectLine_ = kitView(*this, {.frame = {lineLeft(0), 42, kLineWidth, 2}, .background = kSelected});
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
    slideTabMark(*line, target);
}

void ProductPageTaBar::tell(int64_t n) {
    if (auto target = delegate()) target->productPageTaBar(*this, n);
}

void ProductPageTaBar::productBtnClick() { tell(0); }
void ProductPageTaBar::aboutBtnClick() { tell(1); }
void ProductPageTaBar::remaiBtnClick() { tell(2); }

}  // namespace zarv
