/*
 * Fills the bar with title buttons and keeps the highlighted title in step with the current page.
 * A tap runs buttonClick, which selects the page first and then tells the handler; setCurrentPage
 * called directly does not reach the handler. Slots are measured from the bar's bounds, so the bar
 * needs its size before setTitles.
 */
#include "Widgets/Topbar.h"

#include <algorithm>

#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Label.h"

namespace zarv {

const ui::Color Topbar::kRuleColor = Palette::hairline;

// No titles count as one, which keeps the division finite: 0 gives 1, 4 gives 4 and 9 gives 6.
double Topbar::markerDivision(size_t count) {
    return static_cast<double>(std::clamp<size_t>(count, 1, kMaxMarkerDivision));
}

void Topbar::setTitles(const std::vector<std::optional<std::string>>& titles) {
    setShowsHorizontalScrollIndicator(false);
    setBounces(false);
    titles_ = titles;
    buttons_.clear();
    const double Wb = bounds().width(), Hb = bounds().height();
    const double n = static_cast<double>(std::max<size_t>(titles.size(), 1));
    double right = 0;
    for (size_t i = 0; i < titles.size(); ++i) {
        if (!titles[i]) continue;
        auto button = ui::Button::buttonWithType(ui::ButtonType::System);
        button->setTitle(*titles[i], ui::Normal);
        button->setTitleColor(Palette::charcoal, ui::Normal);
        button->setTitleColor(Palette::ink, ui::Selected);
        button->titleLabel()->setFont(ui::Font::systemFont(13));
        button->setTag(static_cast<int64_t>(i));
        button->setSelected(i == 0);
        button->setFrame({static_cast<double>(i) * Wb / n, 0, Wb / n, Hb});
        // The bar keeps its buttons, so the action holds the bar weakly to avoid an ownership
        // cycle.
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](Topbar& self, ui::Control& sender) {
                              if (auto* b = dynamic_cast<ui::Button*>(&sender)) self.buttonClick(*b);
                          }));
        addSubview(button);
        buttons_.push_back(button);
        right = button->frame().maxX();
    }
    // Height 0 leaves nothing to scroll vertically; the width ends at the last button made.
    setContentSize({right, 0});
    kitView(*this, {.frame = {0, Hb - 0.5, Wb, 0.5}, .background = kRuleColor});
    markView_ = kitView(*this, {.frame = {0, Hb - 2, Wb / markerDivision(titles.size()), 2}, .background = Palette::ink});
}

void Topbar::buttonClick(ui::Button& button) {
    setCurrentPage(button.tag());
    // The handler runs from a copy, so it may replace itself through setBlockHandler while
    // running.
    if (auto handler = blockHandler_) handler(currentPage_);
}

void Topbar::setCurrentPage(int64_t page) {
    currentPage_ = page;
    std::shared_ptr<ui::Button> current;
    for (auto& b : buttons_) {
        b->setSelected(b->tag() == page);
        if (b->tag() == page) current = b;
    }
    const double n = static_cast<double>(std::max<size_t>(titles_.size(), 1));
    const double Wb = bounds().width();
    // A page without a button still scrolls to its slot: with 4 titles on a bar 320 wide, page 2
    // starts at x 160.
    ui::Rect visible = current ? current->frame() : ui::Rect{0, 0, Wb / n, bounds().height()};
    visible.origin.x = static_cast<double>(page) * Wb / n;
    scrollRectToVisible(visible, true);
}

}  // namespace zarv
