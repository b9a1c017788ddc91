/*
 * Builds a white, screen-wide strip of title buttons that scrolls sideways and keeps one of them
 * marked as chosen. The factory makes the strip and its scroller, addButtonViewWithArray fills the
 * scroller and chooses the first title, and a tap goes through btnClick, which moves the mark and
 * then calls the delegate. titleBtn_ is the shared state: it holds the marked button, or null
 * after an empty list.
 */
#include "Mall/TableScrollView.h"

#include "Category/SafeAccess.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Widgets/SidewaysStrip.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

TableScrollView::TableScrollView() = default;

// Only this factory creates myScrollView_, which addButtonViewWithArray dereferences, so a strip
// made with the bare constructor can't be filled.
std::shared_ptr<TableScrollView> TableScrollView::tableScrollView() {
    auto strip = std::make_shared<TableScrollView>();
    const double W = ui::Screen::main().bounds().width();
    strip->setFrame({0, 0, W, kHeight});
    strip->setBackgroundColor(ui::Color::white());
    strip->setUserInteractionEnabled(true);
    strip->myScrollView_ = addSidewaysStrip(*strip, strip->bounds());
    strip->myScrollView_->setAccessibilityIdentifier("titleStrip.scroller");
    return strip;
}

void TableScrollView::addButtonViewWithArray(const fnd::Value& titles) {
    removeAllSubviews(*myScrollView_);
    titleBtn_.reset();
    const double h = height(*this);
    double lastRight = 0;
    const size_t n = titles.isArray() ? titles.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        auto button = std::make_shared<TitleButton>(ui::Rect{66.0 * static_cast<double>(i) + 13, 0, 52, h});
        button->setDict(safeObjectAtIndex(titles, i));
        button->setTag(static_cast<int64_t>(i));
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TableScrollView& self, ui::Control& c) {
                              self.btnClick(static_cast<TitleButton&>(c));
                          }));
        myScrollView_->addSubview(button);
        button->markChosen(i == 0);
        if (i == 0) titleBtn_ = button;
        lastRight = right(*button);
    }
    // The 15 is the margin after the last title. With three titles the last button ends at 66 * 2
    // + 13 + 52 = 197, so the content is 212 wide.
    myScrollView_->setContentSize({lastRight + 15, 0});
}

void TableScrollView::btnClick(TitleButton& button) {
    // Unmarking comes before marking, so a tap on the title already chosen still ends with it
    // marked.
    if (titleBtn_) titleBtn_->markChosen(false);
    button.markChosen(true);
    titleBtn_ = std::static_pointer_cast<TitleButton>(button.shared_from_this());
    if (auto target = delegate()) target->tableScrollView(*this, button);
}

}  // namespace zarv
