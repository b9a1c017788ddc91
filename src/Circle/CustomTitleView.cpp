/*
 * Fills the inherited drop-down with two choices and animates its height. Creation lays the panel
 * out at zero height with clipping on, so the rows exist but stay unseen. Showing grows the frame
 * to two rows, and closing runs fold, which brings it back to zero.
 */
#include "Circle/CustomTitleView.h"

#include "Category/ViewAddition.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
constexpr double kPanelTop = 65;
}  // namespace

std::shared_ptr<CustomTitleView> CustomTitleView::initWithClickBlock(ClickBlock click, DismissBlock dismiss,
                                                                     bool isQuanBu) {
    const auto screen = ui::Screen::main().bounds();
    auto view = std::make_shared<CustomTitleView>(ui::Rect{0, 0, screen.width(), screen.height()});
    view->setUpPanel(std::move(click), std::move(dismiss),
                     {.frame = {0, kPanelTop, view->bounds().width(), 0}, .background = ui::Color::white(), .clips = true});
    // The rows go into btnView_, which setUpPanel makes, so this call has to come second.
    view->setBtnWithBool(isQuanBu);
    return view;
}

void CustomTitleView::setBtnWithBool(bool isQuanBu) {
    removeAllSubviews(*btnView_);
    const double W = bounds().width();
    const char* titles[] = {"全部", "关注的人"};
    for (int i = 0; i < 2; ++i) {
        // For i = 1 and isQuanBu false, false == false gives true, so the second row is the black
        // one.
        const bool current = (i == 0) == isQuanBu;
        auto b = kitButton(*btnView_, {.frame = {0, i * kRowHeight, W, kRowHeight}, .title = titles[i],
                                       .titleColor = current ? ui::Color::black() : Palette::secondary, .size = 15});
        // The click block receives this tag, so callers depend on 0 and 1 keeping their order.
        b->setTag(i);
        addRow(*b);
    }
    kitView(*btnView_, {.frame = {0, kRowHeight, W, 0.5}, .background = Palette::hairline});
}

void CustomTitleView::showViewInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    appearIn(*view, 0.5);
    auto panel = btnView_;
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, 0, [panel] {
        auto f = panel->frame();
        // Two rows of 64 open the panel to 128.
        panel->setFrame({f.x(), f.y(), f.width(), 2 * kRowHeight});
    });
}

void CustomTitleView::fold() {
    auto f = btnView_->frame();
    btnView_->setFrame({f.x(), f.y(), f.width(), 0});
}

}  // namespace zarv
