/*
 * Builds a checkout's foot bar once and keeps just the two views that change later, the total
 * label and the submit button.
 */
#include "Order/CheckoutSubmitBar.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

CheckoutSubmitBar::CheckoutSubmitBar(ui::View& page, std::function<void()> submit) {
    const double W = page.bounds().width(), H = page.bounds().height();
    auto bottom = kitView(page, {.frame = {0, H - kHeight, W, kHeight}, .background = ui::Color::white()});
    // Ends at W - 125, ten points before the button, so a long total does not run under it.
    totalPriceLab_ = kitLabel(*bottom, {.frame = {15, 0, W - 140, kHeight}, .size = 16, .color = Palette::brand,
                                        .id = "checkout.total"});
    nextBtn_ = kitButton(*bottom, {.frame = {W - 115, 0, 115, kHeight}, .title = "提交订单", .titleColor = ui::Color::white(),
                                   .size = 16, .background = Palette::brand, .action = std::move(submit), .id = "checkout.submit"});
}

void CheckoutSubmitBar::setTotalText(const std::string& text) {
    // A default-constructed bar has no views yet, so the call does nothing then.
    if (totalPriceLab_) totalPriceLab_->setText(text);
}

void CheckoutSubmitBar::setBusy(bool busy) {
    if (nextBtn_) nextBtn_->setEnabled(!busy);
}

}  // namespace zarv
