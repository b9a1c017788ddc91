#include "Item/TwoTabBar.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/SlideTabMark.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

void TwoTabBar::build(ui::View& bar, const Look& look, std::function<void(ui::Button&)> tapped) {
    look_ = look;
    const double half = bar.bounds().width() / 2;
    for (int64_t tag : {1, 2}) {
        auto btn = kitButton(bar, {.frame = {tag == 1 ? 0 : half, 0, half, 44},
                                   .titleColor = look.title,
                                   .size = 15,
                                   .id = tag == 1 ? "choice.first" : "choice.second"});
        btn->setTag(tag);
        btn->addAction(ui::TouchUpInside, [tapped](ui::Control& c) { tapped(static_cast<ui::Button&>(c)); });
        (tag == 1 ? left_ : right_) = btn;
    }
    mark_ = kitView(bar, {.frame = {0, 44, half, 5}, .id = "tabs.underline"});
    kitView(*mark_, {.frame = {0, 0, half, 1}, .background = ui::Color::black()});
    kitView(*mark_, {.frame = {(half - look.markWidth) / 2, 2, look.markWidth, 3}, .background = ui::Color::black()});
    left_->setTitleColor(look.chosenTitle, ui::Normal);
}

void TwoTabBar::select(bool left) {
    (left ? left_ : right_)->setTitleColor(look_.chosenTitle, ui::Normal);
    (left ? right_ : left_)->setTitleColor(look_.title, ui::Normal);
    slideTabMark(*mark_, left ? 0 : mark_->frame().width());
}

}  // namespace zarv
