/*
 * Builds a bar of fixed height with three tap areas and passes a tap, with the view that was hit,
 * to the delegate. The factory function makes all of it; the delegate is looked up at the moment
 * of the tap, so it can be set or replaced after the bar is built, and a tap without one does
 * nothing.
 */
#include "Item/FenxiangCell.h"

#include "Category/ColorHex.h"
#include "Core/AppEnvironment.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<FenxiangCell> FenxiangCell::fenXiangCell(AppEnvironment& env, double width) {
    auto bar = std::make_shared<FenxiangCell>();
    bar->setFrame({0, 0, width, kHeight});
    const double W = bar->bounds().width();
    bar->setBackgroundColor(ui::Color::white());
    kitView(*bar, {.frame = {0, 0, W, 0.5}, .background = rgb(221, 221, 221)});

    const double buyWidth = 130;
    // The buy button keeps its 130 and the other two areas halve the rest: at W 320 side is 95, so
    // the areas start at 0, 95 and 190.
    const double side = (W - buyWidth) / 2;
    bar->fenXiangView_ = kitView(*bar, {.frame = {0, 0.5, side, kHeight - 0.5}, .id = "goods.share"});
    kitLabel(*bar->fenXiangView_, {.frame = {0, 0, side, kHeight - 0.5},
                                   .size = 15,
                                   .color = Palette::charcoal,
                                   .alignment = ui::TextAlignment::Center,
                                   .text = "分享"});
    // The bar owns the view that holds this recognizer, so a strong reference back to the bar
    // would keep both alive; hence the weak binding.
    bar->fenXiangView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(bar.get(), [](FenxiangCell& self, ui::GestureRecognizer&) {
            if (auto d = self.delegate_.lock()) d->fenXiangCell(self, *self.fenXiangView_);
        })));
    // The flag is read once, while the bar is built. Hiding leaves the place empty, as the other
    // two areas do not move.
    bar->fenXiangView_->setHidden(!env.defaults()->boolForKey("Products_Online"));

    bar->shouCangBtn_ = kitButton(*bar, {.frame = {side, 0.5, side, kHeight - 0.5},
                                         .title = "收藏",
                                         .titleColor = Palette::charcoal,
                                         .size = 15,
                                         .action = fnd::bindWeak(bar.get(), [](FenxiangCell& self) {
                                             if (auto d = self.delegate_.lock()) d->shouCangBtnDidClick(self, *self.shouCangBtn_);
                                         })});

    // Starts at 0 and not at 0.5, so it covers its part of the hairline added before it.
    bar->buyBtn_ = kitButton(*bar, {.frame = {W - buyWidth, 0, buyWidth, kHeight},
                                    .action = fnd::bindWeak(bar.get(), [](FenxiangCell& self) {
                                        if (auto d = self.delegate_.lock()) d->buyBtnDidClick(self, *self.buyBtn_);
                                    }),
                                    .id = "goods.buy"});
    bar->buyBtn_->setBackgroundImage(ui::Image::named("购买"));
    bar->buyBtn_->setBackgroundImage(ui::Image::named("购买高亮"), ui::Highlighted);
    return bar;
}

}  // namespace zarv
