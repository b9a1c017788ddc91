/*
 * Lays equal tabs across a view and keeps a mark under the chosen one. build() stores the look,
 * the view (weakly) and the buttons; markLeft() derives the mark's place from the first button,
 * and select() uses it to slide the mark before recolouring the titles. Until build() has run
 * there is no view, so mark() answers null and no slide starts.
 */
#include "Widgets/TabStrip.h"

#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/SlideTabMark.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

void TabStrip::build(ui::View& view, const Look& look, const std::vector<Tab>& tabs, std::function<void(int64_t)> tapped) {
    view_ = view.weak_from_this();
    look_ = look;
    // Three tabs in a view 375 wide get 125 each; with no tabs the loop does not run and the
    // quotient goes unused.
    const double width = view.bounds().width() / static_cast<double>(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        const auto n = static_cast<int64_t>(i);
        buttons_.push_back(kitButton(view, {.frame = {static_cast<double>(n) * width, look.top, width, look.height},
                                            .title = tabs[i].title,
                                            .titleColor = i == 0 ? look.chosenTitle : look.title,
                                            .size = look.titleSize,
                                            .action = [tapped, n] { tapped(n); },
                                            .id = tabs[i].id}));
    }
}

// Half the spare width centres the mark: with tabs 125 wide and a mark 25 wide, tab 0 gives 50 and
// tab 2 gives 50 + 250 = 300.
double TabStrip::markLeft(int64_t n) const {
    const double width = buttons_.empty() ? 0 : buttons_.front()->frame().width();
    return (width - look_.markWidth) / 2 + static_cast<double>(n) * width;
}

const std::shared_ptr<ui::View>& TabStrip::mark() {
    if (auto view = view_.lock(); !mark_ && view) {
        mark_ = kitView(*view, {.frame = {markLeft(0), look_.markTop, look_.markWidth, look_.markHeight},
                                .background = look_.mark,
                                .id = look_.markId});
        if (look_.drawMark) look_.drawMark(*mark_);
    }
    return mark_;
}

std::function<void(ui::View& mark)> TabStrip::underline(double barWidth) {
    return [barWidth](ui::View& mark) {
        const double width = mark.bounds().width();
        kitView(mark, {.frame = {(width - barWidth) / 2, 2, barWidth, 3}, .background = ui::Color::black()});
    };
}

void TabStrip::slideMark(int64_t n) {
    const double target = markLeft(n);
    // mark() may make the mark in this very call, under tab 0; for n = 0 it then already stands at
    // the target and nothing is animated.
    if (auto& line = mark(); line && left(*line) != target) slideTabMark(*line, target);
}

void TabStrip::select(int64_t n) {
    slideMark(n);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setTitleColor(static_cast<int64_t>(i) == n ? look_.chosenTitle : look_.title);
}

}  // namespace zarv
