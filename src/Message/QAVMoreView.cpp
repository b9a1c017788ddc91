#include "Message/QAVMoreView.h"

#include "Category/ColorHex.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVMoreView> QAVMoreView::init() {
    auto view = std::make_shared<QAVMoreView>();
    view->build();
    return view;
}

void QAVMoreView::build() {
    const auto screen = ui::Screen::main().bounds();
    const double w = screen.width();
    setFrame({0, screen.height() - kHeight, w, kHeight});
    setBackgroundColor(rgb(22, 29, 32));
    pages_.build(*this, {.delegate = fnd::weakSelfAs<QAVMoreView>(this),
                         .pageControlTop = 200 - 5,
                         .scrollViewId = "page.scroll",
                         .pageControlId = "banner.dots"});
    pages_.pageControl()->setHidden(true);
}

void QAVMoreView::scrollViewDidScroll(ui::ScrollView&) { pages_.showPageUnderMiddle(); }

}  // namespace zarv
